; The installer of Kelvara for Windows: kelvara-VERSION-setup.exe. Per user, without
; administrator rights, into the user's programs folder (%LOCALAPPDATA%\Programs\Kelvara); the
; filter for hosts, kelvara.exe on the user's PATH, the viewer page that `kelvara view` shows, the
; README and the licence; the .kqlib file type, opened by `kelvara view`, and on 64-bit Windows
; its thumbnails in Explorer; an entry in Apps & features. The uninstaller removes every file and key written here,
; and of the PATH and the file type only what was added here.
;
; makensis -DVERSION=1.0.0 -DFILES=FOLDER -DICON=kelvara.ico -DOUTFILE=SETUP.exe kelvara.nsi
; FILES holds kelvara.dll, kelvara.exe, viewer.html, README.md and LICENSE.txt, and with -DWITH_X64 the 64-bit
; kelvara.exe in x64\, which 64-bit Windows gets instead of the 32-bit one, and the thumbnail
; provider x64\kelvara_thumbnail.dll, a COM class of -DTHUMBNAIL_CLSID={...}.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"
${StrStr}
${UnStrRep}
!insertmacro un.GetParent
!insertmacro un.GetFileName

!define PRODUCT "Kelvara"
!define PROGID "Kelvara.Library"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvara"
!define CLASSES "Software\Classes"
; The shell's key for a file type's thumbnail provider (IThumbnailProvider's interface id).
!define THUMBNAIL_HANDLER "ShellEx\{e357fccd-a995-4576-b01f-234630154e96}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "Kelvara developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 Kelvara developers, MIT License"
VIAddVersionKey /LANG=1033 "FileDescription" "Kelvara installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "InternalName" "kelvara-${VERSION}-setup.exe"
VIAddVersionKey /LANG=1033 "OriginalFilename" "kelvara-${VERSION}-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A registry string is read whole only below this length; a PATH that long is left alone rather
; than cut.
!define PATH_LIMIT 1000

Section "Kelvara"
    ; The user's programs folder may not be there yet; the uninstaller removes it when it was
    ; made here and nothing else is in it.
    ${IfNot} ${FileExists} "$LOCALAPPDATA\Programs\*.*"
        StrCpy $4 1
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "${FILES}\kelvara.dll"
!ifdef WITH_X64
    ${If} ${RunningX64}
        File "/oname=kelvara.exe" "${FILES}\x64\kelvara.exe"
    ${Else}
        File "${FILES}\kelvara.exe"
    ${EndIf}
!else
    File "${FILES}\kelvara.exe"
!endif
    File "${FILES}\viewer.html"
    File "${FILES}\README.md"
    File "${FILES}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Apps & features
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kelvara developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvara.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" 1024
    ${If} $4 == 1
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "MadeProgramsFolder" 1
    ${EndIf}

    ; The file type: its ProgID, with the name Explorer shows for it and kelvara.exe's icon; a
    ; double-click shows the library in the viewer page, in the browser.
    WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "Kelvara graphics library"
    WriteRegStr HKCU "${CLASSES}\${PROGID}" "FriendlyTypeName" "Kelvara graphics library"
    WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\kelvara.exe,0"
    WriteRegStr HKCU "${CLASSES}\${PROGID}\shell" "" "open"
    WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\kelvara.exe" view "%1"'
    WriteRegStr HKCU "${CLASSES}\.kqlib" "" "${PROGID}"
    WriteRegStr HKCU "${CLASSES}\.kqlib" "Content Type" "application/x-kelvara-library"
    WriteRegStr HKCU "${CLASSES}\.kqlib\OpenWithProgids" "${PROGID}" ""
!ifdef WITH_X64
    ; Explorer's thumbnails: the provider, a COM class in the 64-bit view that 64-bit Explorer
    ; reads (this installer is a 32-bit program), and the file type's thumbnail handler.
    ${If} ${RunningX64}
        File "${FILES}\x64\kelvara_thumbnail.dll"
        SetRegView 64
        WriteRegStr HKCU "${CLASSES}\CLSID\${THUMBNAIL_CLSID}" "" "Kelvara thumbnail provider"
        WriteRegStr HKCU "${CLASSES}\CLSID\${THUMBNAIL_CLSID}\InprocServer32" "" "$INSTDIR\kelvara_thumbnail.dll"
        WriteRegStr HKCU "${CLASSES}\CLSID\${THUMBNAIL_CLSID}\InprocServer32" "ThreadingModel" "Apartment"
        WriteRegStr HKCU "${CLASSES}\.kqlib\${THUMBNAIL_HANDLER}" "" "${THUMBNAIL_CLSID}"
        SetRegView lastused
    ${EndIf}
!endif
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED

    ; kelvara on the PATH of every console opened from now on.
    ReadRegStr $0 HKCU "Environment" "Path"
    StrLen $1 "$0$INSTDIR"
    ${StrStr} $2 ";$0;" ";$INSTDIR;"
    ${If} $2 != ""
        DetailPrint "$INSTDIR is on the PATH already"
    ${ElseIf} $1 >= ${PATH_LIMIT}
        DetailPrint "The PATH is too long to be changed here: add $INSTDIR to it yourself"
    ${Else}
        ${If} $0 == ""
            WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
        ${Else}
            WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
        ${EndIf}
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "AddedToPath" 1
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
    ${EndIf}
SectionEnd

Section "Uninstall"
    ; The PATH entry, only when the install added it.
    ReadRegDWORD $3 HKCU "${UNINSTALL_KEY}" "AddedToPath"
    ${If} $3 == 1
        ReadRegStr $0 HKCU "Environment" "Path"
        ${If} $0 == "$INSTDIR"
            DeleteRegValue HKCU "Environment" "Path"
        ${Else}
            ${UnStrRep} $1 ";$0;" ";$INSTDIR;" ";"
            StrCpy $1 $1 -1 1
            WriteRegExpandStr HKCU "Environment" "Path" "$1"
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
    ${EndIf}

    ; The file type: the ProgID, and .kqlib where it still leads to it.
    DeleteRegKey HKCU "${CLASSES}\${PROGID}"
    DeleteRegValue HKCU "${CLASSES}\.kqlib\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKCU "${CLASSES}\.kqlib\OpenWithProgids"
!ifdef WITH_X64
    ; The thumbnail provider, and the file type's thumbnail handler where it is still ours.
    ${If} ${RunningX64}
        SetRegView 64
        DeleteRegKey HKCU "${CLASSES}\CLSID\${THUMBNAIL_CLSID}"
        ReadRegStr $0 HKCU "${CLASSES}\.kqlib\${THUMBNAIL_HANDLER}" ""
        ${If} $0 == "${THUMBNAIL_CLSID}"
            DeleteRegKey HKCU "${CLASSES}\.kqlib\${THUMBNAIL_HANDLER}"
        ${EndIf}
        DeleteRegKey /ifempty HKCU "${CLASSES}\.kqlib\ShellEx"
        SetRegView lastused
    ${EndIf}
!endif
    ReadRegStr $0 HKCU "${CLASSES}\.kqlib" ""
    ${If} $0 == "${PROGID}"
        DeleteRegValue HKCU "${CLASSES}\.kqlib" ""
        DeleteRegValue HKCU "${CLASSES}\.kqlib" "Content Type"
    ${EndIf}
    DeleteRegKey /ifempty HKCU "${CLASSES}\.kqlib"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ReadRegDWORD $5 HKCU "${UNINSTALL_KEY}" "MadeProgramsFolder"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    Delete "$INSTDIR\kelvara.dll"
    Delete "$INSTDIR\kelvara.exe"
    Delete "$INSTDIR\viewer.html"
    Delete "$INSTDIR\kelvara_thumbnail.dll"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${If} $5 == 1
        RMDir "$LOCALAPPDATA\Programs"
    ${EndIf}

    ; The uninstaller runs as a copy of itself in %TEMP%\~nsuN.tmp, so that it can delete
    ; uninstall.exe. Windows deletes that copy at the next start only for an administrator: here a
    ; hidden console removes it once this copy has exited, after 2 s and again after 7 s.
    ${un.GetParent} "$EXEDIR" $0
    ${un.GetFileName} "$EXEDIR" $1
    StrCpy $1 $1 4
    ${If} $0 == $TEMP
    ${AndIf} $1 == "~nsu"
        SetOutPath "$TEMP" ; its working folder, which could not be removed
        ExecShell "" '"$SYSDIR\cmd.exe"' '/d /c ping -n 3 127.0.0.1 >nul & rmdir /s /q "$EXEDIR" 2>nul & ping -n 6 127.0.0.1 >nul & rmdir /s /q "$EXEDIR" 2>nul' SW_HIDE
    ${EndIf}
SectionEnd
