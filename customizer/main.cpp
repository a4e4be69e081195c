// The customizer's entry point.
#include "customizer/customizer_flow.h"

int main(int argc, char** argv) { return runCustomizer(argc, argv); }
