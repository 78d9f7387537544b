#!/usr/bin/env bash
# The shells' completions of kelvara: bash's function run on partial words (verbs, options,
# the values of --format and --codepage, folders for convert's -o), each verb's options as its
# --help lists them; zsh and fish load theirs and complete a verb, an option and a value.
# Usage: completions.sh KELVARA MKSAMPLE SCRATCH
set -u
kelvara="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scratch=$3
root="$(cd "$(dirname "$0")/../.." && pwd)"
completions=$root/desktop/completions
rm -rf "$scratch"
mkdir -p "$scratch/work/folder"
cd "$scratch/work" || exit 1
touch lib.kqlib
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The candidates bash offers for the end of LINE, sorted, on one line. The line is cut into
# words as readline cuts it: at blanks, and around '='.
bash_complete() {
    bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion || exit 1
        source "$1" || exit 1
        compopt() { :; }  # the options of a real completion: nothing to set here
        line=$2
        read -ra COMP_WORDS <<<"${line//=/ = }"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        _kelvara kelvara "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/kelvara.bash" "$1" | sort | paste -sd' ' 
}

# line | the candidates
cases="
kelvara i|import
kelvara |--help --version convert import list sheet thumbnail view
kelvara --v|--version
kelvara import --f|--format
kelvara import lib.kqlib --o|--output
kelvara import --format |pdf png svg wmf
kelvara import --format=p|pdf png
kelvara sheet --format |pdf png svg
kelvara convert --format |both pdf png svg wmf
kelvara convert --format svg,p|svg,pdf svg,png
kelvara convert --format=svg,wmf,|svg,wmf,both svg,wmf,pdf svg,wmf,png svg,wmf,svg svg,wmf,wmf
kelvara list --codepage 125|1250 1251 1252 1253 1254 1255 1256 1257 1258
kelvara import --codepage windows-8|windows-874
kelvara thumbnail --codepage=cp9|cp932 cp936 cp949 cp950
kelvara convert --codepage cp|cp1250 cp1251 cp1252 cp1253 cp1254 cp1255 cp1256 cp1257 cp1258 cp437 cp850 cp874 cp932 cp936 cp949 cp950
kelvara convert --as|--ascii-names
kelvara sheet --as|
kelvara convert lib.kqlib -o |folder
kelvara convert lib.kqlib --output=f|folder
kelvara import lib.kqlib -o f|folder
kelvara list l|lib.kqlib
kelvara import --index |
kelvara thumbnail --size |
kelvara frobnicate --|
"
while IFS='|' read -r line wanted; do
    [[ -n $line ]] || continue
    got=$(bash_complete "$line")
    [[ $got == "$wanted" ]] || fail "bash: '$line' offers '$got', wanted '$wanted'"
done <<<"$cases"


# ---- zsh: an interactive shell on a terminal of its own, a Tab typed, then Enter ----
cat >"$scratch/drive.zsh" <<'EOF'
# drive.zsh DIR LINE: types LINE and a Tab into an interactive zsh that has loaded DIR's
# completions, then Enter, and prints the arguments that the completed line ran kelvara with.
zmodload zsh/zpty || exit 1
zpty -b shell zsh -f -i
zpty -w shell "PS1='> '; fpath=($1 \$fpath); autoload -Uz compinit && compinit -u -D; kelvara() { print -r -- \"RAN\"\"<\$*>\" }"
zpty -w -n shell "$2"$'\t'
sleep 0.5
zpty -w -n shell $'\r'
local out line
for i in {1..150}; do
    while zpty -r -t shell line; do out+=$line; done
    [[ $out == *RAN\<*\>* ]] && break
    sleep 0.2
done
zpty -d shell
[[ $out == *RAN\<*\>* ]] || { print -r -- "no run: $out" >&2; exit 1 }
out=${out##*RAN<}
print -r -- "${out%%>*}"
EOF
zsh -n "$completions/_kelvara" || fail "zsh: _kelvara does not parse"
while IFS='|' read -r line wanted; do
    [[ -n $line ]] || continue
    got=$(zsh -f "$scratch/drive.zsh" "$completions" "$line")
    [[ $got == "$wanted" ]] || fail "zsh: '$line' became '$got', wanted '$wanted'"
done <<<"
kelvara imp|import
kelvara convert lib.kqlib --upd|convert lib.kqlib --update
kelvara import --format=pn|import --format=png
kelvara list --codepage=windows-87|list --codepage=windows-874
"

# ---- fish: what `complete -C` offers for a line ----
fish_complete() { fish --no-config -c "source '$completions/kelvara.fish'; complete -C '$1'" | cut -f1 | sort | paste -sd' '; }
while IFS='|' read -r line wanted; do
    [[ -n $line ]] || continue
    got=$(fish_complete "$line")
    [[ $got == "$wanted" ]] || fail "fish: '$line' offers '$got', wanted '$wanted'"
done <<<"
kelvara i|import
kelvara import --f|--format
kelvara sheet --format |pdf png svg
kelvara convert --format svg,p|svg,pdf svg,png
kelvara list --codepage windows-87|windows-874
"

# Each verb's options, as its --help lists them, are offered after a dash by bash and fish.
for verb in list import convert sheet thumbnail view; do
    listed=$("$kelvara" "$verb" --help | grep -o -- '^  \(-[a-z], \)\?\( *\)--[a-z-]*' | grep -o -- '-[a-z-]*')
    [[ -n $listed ]] || fail "$verb --help lists no options"
    for shell in bash fish; do
        offered=" $(${shell}_complete "kelvara $verb -") "
        for option in $listed; do
            [[ $offered == *" $option "* ]] || fail "$shell: kelvara $verb: $option is not offered"
        done
    done
done

exit $((failures > 0))
