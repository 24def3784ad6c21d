# cmake --install (make install) and the Debian package (make deb).
#
# The installed tree is relocatable: zett finds its read-only files in
# ../share/zett/ from its own folder, so no path is compiled in and any
# --prefix works.
#   bin/                      zett, zettutil
#   share/zett/               ZETT.MSG, ZETT.PUL, ZETT.HIN, ZETT.HLP, the
#                             templates ZETT1.TXT..ZETT6.TXT, BITFAX.BAT, logos
#   share/man/man1/           zett.1.gz, zettutil.1.gz
#   share/applications/       zett.desktop
#   share/doc/zett/           README.md, formats.md, copyright, changelog.gz

install(TARGETS zett RUNTIME DESTINATION bin)
install(TARGETS zettutil RUNTIME DESTINATION bin)

# The program's own files: those the build makes, then the examples.
install(DIRECTORY ${ZETT_BUILD_DATA_DIR}/ DESTINATION share/zett
        FILES_MATCHING PATTERN "ZETT.*")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/zett
        FILES_MATCHING PATTERN "ZETT[1-6].TXT" PATTERN "*.PCX" PATTERN "*.pcx")
# A shell script: executable, so that it can also be run on its own.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/data/BITFAX.BAT DESTINATION share/zett)

# Man pages and the changelog, compressed as Debian wants them.
set(ZETT_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${ZETT_PACKAGE_DIR}/changelog @ONLY)
set(zett_compressed "")
foreach(source doc/zett.1 doc/zettutil.1 ${ZETT_PACKAGE_DIR}/changelog)
  get_filename_component(name ${source} NAME)
  get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  add_custom_command(
    OUTPUT ${ZETT_PACKAGE_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZETT_PACKAGE_DIR}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${path} ${ZETT_PACKAGE_DIR}/${name}.gz
    DEPENDS ${path}
    VERBATIM)
  list(APPEND zett_compressed ${ZETT_PACKAGE_DIR}/${name}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${zett_compressed})

install(FILES ${ZETT_PACKAGE_DIR}/zett.1.gz ${ZETT_PACKAGE_DIR}/zettutil.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zett.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/doc/formats.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright ${ZETT_PACKAGE_DIR}/changelog.gz
        DESTINATION share/doc/zett)

# The whole-program test of an installation installs this build tree.
if(TEST e2e.install_test)
  set_tests_properties(e2e.install_test PROPERTIES ENVIRONMENT "ZETT_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()

# The Debian package of the installed tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zett)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Zettelfix for Linux developers <zett@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card file of fax cover sheets and memos for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Zettelfix is a German text-mode office program: a card file of short
business letters. Letters are merged into templates of your own and printed
on Epson, IBM Proprinter and PCL printers, with a PCX logo as raster
graphics, or written to a fax file and sent through a fax modem (efax), a
HylaFAX server or a mail-to-fax service. It is the MS-DOS
program Zettelfix 3.0 rebuilt for Linux terminals and reads and writes the
original's files byte for byte. zettutil lists, checks and exports the card
file from the shell.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# To print and fax: efax for the example fax batch, the CUPS client for
# lp, the font zettutil render draws in. xdg-utils only opens a preview;
# hylafax-client and a mail transfer agent are the fax batch's other ways.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "efax, cups-client, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils, hylafax-client, msmtp-mta | mail-transport-agent")
include(CPack)
