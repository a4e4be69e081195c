# Read by cpack: a package of a statically linked build works, but Debian
# expects shared libraries (lintian: statically-linked-binary).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_QVEL_STATIC)
  message(WARNING "This build links the programs statically; for a Debian package "
    "configure with -DQVEL_STATIC=OFF (see \"Debian package\" in the README).")
endif()
