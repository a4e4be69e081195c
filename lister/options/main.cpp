// The lister's entry point.
#include "lister/options/program.h"

int main(int argc, char** argv) { runLister(argc, argv); }
