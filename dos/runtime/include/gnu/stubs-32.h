/* The DOS build declares the C library through the host's headers for i386;
   this stands for the list of unimplemented functions they look for. */
