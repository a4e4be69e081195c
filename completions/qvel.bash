# bash completion for qvel and qvelcust.
#
# qvel: every switch, matched without regard to case and offered in the
# case typed (/s gives /s /sa /sao /so ...), with its O form where it has
# one; --help and --version; the drive letters of QVELDRIVES (and Z:, the
# host's root); host files and folders. qvelcust: its file argument, and
# --help and --version.

_qvel_switches=(
  /? /?O /H /HO /I /IO /J /JO
  /0 /1 /2 /3 /4 /6
  /C /CO /E /EO /F /FO /L /LO /LR /LRO /M /MO /T /TO /X /XO
  /A /AA /AD /AH /AR /AS /A-A /A-D /A-H /A-R /A-S
  /O /OD /OE /OG /ON /OS /O-D /O-E /O-G /O-N /O-S
  /S /SA /SAO /SO /SEQ /SGE /SGT /SLE /SLT
  /D /DO /DEQ /DGE /DGT /DLE /DLT
  /! /B /BO /N /NO /P /PO /R /RO /Z /ZO
  /WA /WAO /WB /WC /WCO /WD /WDO /WL /WS /WV /WVO
)

# The drive letters with a colon: those QVELDRIVES maps ("C=/path;D=...")
# and Z:, which is always the host's root.
_qvel_drives() {
  local mapping letters=Z
  local IFS=';'
  for mapping in ${QVELDRIVES-}; do
    mapping=${mapping%%=*}
    [[ $mapping == [A-Za-z] && $letters != *"${mapping^^}"* ]] && letters+=${mapping^^}
  done
  local i
  for ((i = 0; i < ${#letters}; i++)); do printf '%s:\n' "${letters:i:1}"; done
}

_qvel() {
  local cur=${COMP_WORDS[COMP_CWORD]} word
  COMPREPLY=()
  case $cur in
  --*) mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur") ;;
  /*)
    # A switch is read without regard to case: match upper-cased, and offer
    # lower case where the word typed has a lower-case letter.
    local upper=${cur^^}
    for word in "${_qvel_switches[@]}"; do
      [[ $word == "$upper"* ]] || continue
      [[ $cur == *[a-z]* ]] && word=${word,,}
      COMPREPLY+=("$word")
    done
    ;;
  *)
    if [[ ${#cur} -le 1 ]]; then
      for word in $(_qvel_drives); do
        [[ $word == "${cur^^}"* ]] && COMPREPLY+=("$word")
      done
    fi
    compopt -o filenames 2>/dev/null || true
    local files
    mapfile -t files < <(compgen -f -- "$cur")
    COMPREPLY+=("${files[@]}")
    ;;
  esac
}

_qvelcust() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  # One file argument, the copy of the lister to customize.
  [[ $COMP_CWORD -eq 1 ]] || return 0
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
  else
    compopt -o filenames 2>/dev/null || true
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

complete -F _qvel qvel
complete -F _qvelcust qvelcust
