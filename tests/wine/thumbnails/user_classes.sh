# Sourced by the thumbnail tests. Windows shows the user's classes (HKCU\Software\Classes) in
# HKEY_CLASSES_ROOT, where the shell and COM look a file type and a class up; Wine 8 does not.
# show_user_classes KEY... copies each of the user's keys there (to HKLM\Software\Classes, in
# the 64-bit view), as Windows' merged view would show them; hide_user_classes KEY... removes
# those copies again. KEY is relative to Software\Classes; wine_run must be defined.
show_user_classes() {
    local key
    for key in "$@"; do
        wine_run reg copy "HKCU\\Software\\Classes\\$key" "HKLM\\Software\\Classes\\$key" /s /f /reg:64 >/dev/null
    done
}

hide_user_classes() {
    local key
    for key in "$@"; do
        wine_run reg delete "HKLM\\Software\\Classes\\$key" /f /reg:64 >/dev/null 2>&1 || true
    done
}
