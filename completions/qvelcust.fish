# fish completion for qvelcust: the one file argument, a copy of the lister
# to customize (fish offers files by default), and --help and --version.
complete -c qvelcust -l help -d 'how to call the customizer'
complete -c qvelcust -l version -d 'the customizer name and version'
