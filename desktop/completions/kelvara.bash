# bash completion for kelvara: its verbs, each verb's options, and the values of those that take
# a list (formats, code pages); files and folders where an operand or -o wants them.

# The code pages the names of a library may be in, as numbers and as their labels.
_kelvara_codepages()
{
    local n pages="1250 1251 1252 1253 1254 1255 1256 1257 1258 874 932 936 949 950 437 850"
    for n in $pages; do
        printf '%s\n' "$n" "cp$n"
        [[ $n == 125? || $n == 874 ]] && printf '%s\n' "windows-$n"
    done
}

_kelvara()
{
    local cur prev words cword split
    _init_completion -s || return

    local verbs="list import convert sheet thumbnail view"
    local common="--help -h --version --codepage"
    if ((cword == 1)); then
        # shellcheck disable=SC2207
        COMPREPLY=($(compgen -W "$verbs --help --version" -- "$cur"))
        return
    fi

    local verb=${words[1]} options formats
    case $verb in
        list) options="--json" ;;
        import)
            options="--index --name --format --dpi --size --quiet -q --output -o"
            formats="wmf svg png pdf"
            ;;
        convert)
            options="--output -o --format --update --jobs -j --quiet -q --ascii-names"
            formats="svg wmf png pdf both"
            ;;
        sheet)
            options="--output -o --format --dpi"
            formats="svg pdf png"
            ;;
        thumbnail) options="--size" ;;
        view) options="" ;;
        *) return ;;
    esac

    case $prev in
        --format)
            if [[ $verb == convert ]]; then
                # A comma-separated list: the formats after the last comma.
                local done=""
                [[ $cur == *,* ]] && done=${cur%,*},
                # shellcheck disable=SC2207
                COMPREPLY=($(compgen -P "$done" -W "$formats" -- "${cur##*,}"))
                compopt -o nospace
            else
                # shellcheck disable=SC2207
                COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            fi
            return
            ;;
        --codepage)
            # shellcheck disable=SC2207
            COMPREPLY=($(compgen -W "$(_kelvara_codepages)" -- "$cur"))
            return
            ;;
        -o | --output)
            if [[ $verb == convert ]]; then
                _filedir -d
            else
                _filedir
            fi
            return
            ;;
        --index | --name | --dpi | --size | --jobs | -j)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        # shellcheck disable=SC2207
        COMPREPLY=($(compgen -W "$options $common" -- "$cur"))
        return
    fi
    _filedir
}
complete -F _kelvara kelvara
