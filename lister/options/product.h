// The product's name and version, as the banner, the screens and the batch
// file show them.
#pragma once

const char* productName();
// Four characters with a trailing blank: "%s %s" prints the blank too.
const char* productVersion();
