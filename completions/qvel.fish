# fish completion for qvel: every switch (fish matches them without regard
# to case), with its O form where it has one; --help and --version; the
# drive letters of QVELDRIVES (and Z:, the host's root); host files and
# folders.

function __qvel_drives --description 'Drive letters of QVELDRIVES, and Z:'
    set -l letters Z
    for mapping in (string split ';' -- "$QVELDRIVES")
        set -l letter (string upper -- (string split -m1 '=' -- $mapping)[1])
        if string match -qr '^[A-Z]$' -- $letter; and not contains -- $letter $letters
            set -a letters $letter
        end
    end
    printf '%s:\tdrive\n' $letters
end

# One a line: a list given to -a as text would be read as a command line,
# where /? is a wildcard.
function __qvel_switches --description 'The switches of qvel'
    printf '%s\n' \
    '/?' '/?O' /H /HO /I /IO /J /JO \
    /0 /1 /2 /3 /4 /6 \
    /C /CO /E /EO /F /FO /L /LO /LR /LRO /M /MO /T /TO /X /XO \
    /A /AA /AD /AH /AR /AS /A-A /A-D /A-H /A-R /A-S \
    /O /OD /OE /OG /ON /OS /O-D /O-E /O-G /O-N /O-S \
    /S /SA /SAO /SO /SEQ /SGE /SGT /SLE /SLT \
    /D /DO /DEQ /DGE /DGT /DLE /DLT \
    '/!' /B /BO /N /NO /P /PO /R /RO /Z /ZO \
    /WA /WAO /WB /WC /WCO /WD /WDO /WL /WS /WV /WVO
end

# A word that begins with / is a switch to qvel, never a host path: files
# are offered for the other words only.
complete -c qvel -f
complete -c qvel -n 'not string match -q -- "/*" (commandline -ct)' -F
complete -c qvel -n 'string match -q -- "/*" (commandline -ct)' -a '(__qvel_switches)' -d switch
complete -c qvel -n 'not string match -q -- "/*" (commandline -ct)' -a '(__qvel_drives)'
complete -c qvel -l help -d 'the help screen of /H'
complete -c qvel -l version -d 'the product name and version'
