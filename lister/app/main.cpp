// The lister's entry point.
#include "lister/app/program.h"

int main(int argc, char** argv) { runLister(argc, argv); }
