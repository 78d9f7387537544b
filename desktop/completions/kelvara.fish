# fish completion for kelvara: its verbs, each verb's options, and the values of those that take
# a list (formats, code pages); files and folders where an operand or -o wants them.

set -l verbs list import convert sheet thumbnail view
set -l pages 1250 1251 1252 1253 1254 1255 1256 1257 1258 874 932 936 949 950 437 850
set -l windows 1250 1251 1252 1253 1254 1255 1256 1257 1258 874
set -l codepages $pages cp$pages windows-$windows

complete -c kelvara -f
complete -c kelvara -n "not __fish_seen_subcommand_from $verbs" -a list -d 'list the graphics of a library'
complete -c kelvara -n "not __fish_seen_subcommand_from $verbs" -a import -d 'render one graphic to WMF, SVG, PNG or PDF'
complete -c kelvara -n "not __fish_seen_subcommand_from $verbs" -a convert -d 'convert libraries or folders into a folder'
complete -c kelvara -n "not __fish_seen_subcommand_from $verbs" -a sheet -d 'every graphic of a library on one page'
complete -c kelvara -n "not __fish_seen_subcommand_from $verbs" -a thumbnail -d 'a small PNG of the first graphics'
complete -c kelvara -n "not __fish_seen_subcommand_from $verbs" -a view -d 'show a library in the browser'

# Every verb's.
complete -c kelvara -s h -l help -d 'print the help and exit'
complete -c kelvara -l version -d 'print the version and exit'
complete -c kelvara -n "__fish_seen_subcommand_from $verbs" -l codepage -x -d 'the code page of the names' \
    -a "$codepages"

# The operands are files (and, for convert, folders).
complete -c kelvara -n "__fish_seen_subcommand_from $verbs" -F

complete -c kelvara -n '__fish_seen_subcommand_from list' -l json -d 'the listing as JSON'

complete -c kelvara -n '__fish_seen_subcommand_from import' -l index -x -d 'the graphic by its index'
complete -c kelvara -n '__fish_seen_subcommand_from import' -l name -x -d 'the first graphic of that name'
complete -c kelvara -n '__fish_seen_subcommand_from import' -l format -x -a 'wmf svg png pdf' -d 'the format of OUT'
complete -c kelvara -n '__fish_seen_subcommand_from import' -l dpi -x -d 'the PNG resolution'
complete -c kelvara -n '__fish_seen_subcommand_from import' -l size -x -d 'the PNG longer edge in pixels'
complete -c kelvara -n '__fish_seen_subcommand_from import' -s q -l quiet -d 'no progress line'
complete -c kelvara -n '__fish_seen_subcommand_from import' -s o -l output -r -F -d 'the file to write'

complete -c kelvara -n '__fish_seen_subcommand_from convert' -s o -l output -x -a '(__fish_complete_directories)' -d 'the folder to write into'
complete -c kelvara -n '__fish_seen_subcommand_from convert' -l format -x -d 'formats, comma-separated' \
    -a '(string replace -r "[^,]*\$" "" -- (commandline -ct))(string split " " "svg wmf png pdf both")'
complete -c kelvara -n '__fish_seen_subcommand_from convert' -l update -d 'keep the files that are up to date'
complete -c kelvara -n '__fish_seen_subcommand_from convert' -l ascii-names -d 'file names in ASCII letters only'
complete -c kelvara -n '__fish_seen_subcommand_from convert' -s j -l jobs -x -d 'graphics converted at once'
complete -c kelvara -n '__fish_seen_subcommand_from convert' -s q -l quiet -d 'no progress bar'

complete -c kelvara -n '__fish_seen_subcommand_from sheet' -s o -l output -r -F -d 'the page to write'
complete -c kelvara -n '__fish_seen_subcommand_from sheet' -l format -x -a 'svg pdf png' -d 'the format of SHEET'
complete -c kelvara -n '__fish_seen_subcommand_from sheet' -l dpi -x -d 'the PNG resolution'

complete -c kelvara -n '__fish_seen_subcommand_from thumbnail' -l size -x -d 'the square side in pixels'
