# Install rules and packages.
#
# Two layouts, from one build:
# - component "system" (the default install and the .deb): the programs in lib/vostrel
#   (`screencapture` beside `vostrel`, where the client looks for it), a bin/vostrel link,
#   the desktop entry, the AppStream metadata and the icons under share/;
# - component "folder" (the per-user install and its update package): one self-contained
#   folder "vostrel/" holding both programs and the marker that lets the updater replace it.
#   It is never part of a plain `cmake --install`; ask for it with `--component folder`.
# The embedded web content is inside the executable and needs no install rule.
include(GNUInstallDirs)

set(VOSTREL_APP_ID com.kavro.vostrel)
string(TIMESTAMP VOSTREL_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${VOSTREL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VOSTREL_APP_ID}.metainfo.xml @ONLY)

install(TARGETS vostrel screencapture RUNTIME DESTINATION lib/vostrel COMPONENT system)
# The offline recogniser's module, in lib/ beside the client, where the client loads it from.
install(TARGETS vostrel_ocr_module LIBRARY DESTINATION lib/vostrel/lib COMPONENT system)
install(TARGETS vostrel_ocr_module LIBRARY DESTINATION vostrel/lib COMPONENT folder
        EXCLUDE_FROM_ALL)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../lib/vostrel/vostrel
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vostrel\" SYMBOLIC)
  " COMPONENT system)
install(FILES packaging/linux/${VOSTREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT system)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VOSTREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT system)
install(DIRECTORY assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT system)

# The neural text engine: its library in lib/ of the programs' folder (the client loads it
# from there; a folder of its own, since CPack gives a package with a library directly in a
# child of /usr/lib an ldconfig script, which a private library does not need), its models
# and their licences in the data folder.
if(VOSTREL_OCR_ENGINE_FILES)
  install(FILES ${VOSTREL_OCR_LIBRARY} DESTINATION lib/vostrel/lib COMPONENT system)
  install(DIRECTORY ${VOSTREL_OCR_MODELS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vostrel/ocr-models
          COMPONENT system)
  install(FILES ${VOSTREL_OCR_LIBRARY} DESTINATION vostrel/lib COMPONENT folder EXCLUDE_FROM_ALL)
  install(DIRECTORY ${VOSTREL_OCR_MODELS_DIR}/ DESTINATION vostrel/share/vostrel/ocr-models
          COMPONENT folder EXCLUDE_FROM_ALL)
endif()

install(TARGETS vostrel screencapture RUNTIME DESTINATION vostrel COMPONENT folder EXCLUDE_FROM_ALL)
install(FILES packaging/linux/per-user-install DESTINATION vostrel COMPONENT folder EXCLUDE_FROM_ALL)
install(DIRECTORY assets/icons/hicolor DESTINATION vostrel/share/icons COMPONENT folder
        EXCLUDE_FROM_ALL)

# CPack: `cpack -G DEB` makes the .deb (system layout), `cpack -G TGZ` the update package
# (the per-user folder; tools/sign-update signs it). The generator's own choices are in
# packaging/cpack_options.cmake, read once per generator.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE VOSTREL_DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(CPACK_PACKAGE_NAME vostrel)
set(CPACK_PACKAGE_VENDOR "Kavro")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop text recognition for screenshots and images")
set(CPACK_PACKAGE_DESCRIPTION "Vostrel captures a screen region or takes images and PDF pages, \
and recognises text, tables, formulas, QR codes and barcodes; results are copied or exported as \
text, Word documents and spreadsheets.")
set(CPACK_PACKAGE_CONTACT "Vostrel maintainers <maintainers@vostrel.invalid>" CACHE STRING
    "Maintainer named in the .deb")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_VOSTREL_UPDATE_TARGET "linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack_options.cmake)

set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VOSTREL_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Offline recognition reads Tesseract's language data; Chinese and English are the default
# recognition language, the others are the settings page's other choices.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tesseract-ocr-eng, tesseract-ocr-chi-sim, tesseract-ocr-chi-tra")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "tesseract-ocr-fra, tesseract-ocr-deu, tesseract-ocr-ita, tesseract-ocr-spa, tesseract-ocr-por")

include(CPack)
