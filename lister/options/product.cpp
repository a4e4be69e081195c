// The product's name and version.
#include "lister/options/product.h"

const char* productName() { return "Quivel Pro"; }

const char* productVersion() { return "2.1 "; }
