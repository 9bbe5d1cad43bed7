# What `cmake --install` puts under the prefix: the two programs in bin/, the
# completion scripts where bash, zsh and fish look for them, and the manual
# pages in share/man/man1.
include(GNUInstallDirs)
install(TARGETS loom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET loom-emulator)
  install(TARGETS loom-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${LOOM_SHARE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR})
