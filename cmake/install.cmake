# What `cmake --install` puts under the prefix: the two programs in bin/, the
# completion scripts where bash, zsh and fish look for them, and the manual
# pages in share/man/man1. fish finds share/fish/vendor_completions.d of any
# prefix in its data directories (XDG_DATA_DIRS), and of /usr always.
include(GNUInstallDirs)
install(TARGETS loom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET loom-emulator)
  install(TARGETS loom-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${LOOM_SHARE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR} PATTERN zsh EXCLUDE)
# zsh looks for completion functions in share/zsh/site-functions of the
# prefix it was built for, and Debian's zsh also in that of /usr/local. Under
# /usr, Debian's zsh looks in share/zsh/vendor-completions instead, where the
# Debian package puts the script. Decided when installing, since the prefix
# may be given only then (cmake --install --prefix, cpack).
install(CODE "
  set(loom_zsh_dir site-functions)
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(loom_zsh_dir vendor-completions)
  endif()
  file(INSTALL ${LOOM_SHARE_DIR}/zsh/site-functions/_loom
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${loom_zsh_dir}\")
")
