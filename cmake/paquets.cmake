# What `cmake --install` puts where, and the packages CPack makes of it: a
# .tar.gz and a .deb on Linux, a .zip on Windows. The Windows archive is laid
# out flat, for a student who unpacks it and runs the program from a console.
if(WIN32)
  set(dossier_programme .)
  set(dossier_documents .)
else()
  set(dossier_programme ${CMAKE_INSTALL_BINDIR})
  set(dossier_documents ${CMAKE_INSTALL_DOCDIR})
endif()

install(TARGETS simulateur RUNTIME DESTINATION ${dossier_programme})
# The README and the guides it links to, where its links lead.
install(FILES README.md CONTRIBUTING.md DESTINATION ${dossier_documents})
file(GLOB guides CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${guides} DESTINATION ${dossier_documents}/docs)
# The examples' sources only: the expected outputs beside some are the tests'.
install(DIRECTORY examples/ DESTINATION ${dossier_documents}/examples
  FILES_MATCHING PATTERN "New.asm")
# The grading recipes whole, the workflow's hidden .github included; the
# scripts that Gradescope runs are executable whatever the modes of the
# checkout, the other files not.
set(permissions_executable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(DIRECTORY examples/gradescope examples/github-classroom
  DESTINATION ${dossier_documents}/examples
  PATTERN "__pycache__" EXCLUDE
  PATTERN "setup.sh" PERMISSIONS ${permissions_executable}
  PATTERN "run_autograder" PERMISSIONS ${permissions_executable})

if(WIN32)
  # What a student who unpacks the .zip reads first, beside simulateur.exe,
  # in Windows' line ends so that Notepad shows them as written: how to run
  # a program, where the examples and the guides are, in English and in
  # French, and the licence, that of the Debian copyright file, as text.
  foreach(texte README LISEZMOI)
    configure_file(paquets/windows/${texte}.txt.in ${CMAKE_CURRENT_BINARY_DIR}/${texte}.txt @ONLY
      NEWLINE_STYLE CRLF)
  endforeach()
  file(READ paquets/copyright copyright)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS paquets/copyright)
  string(REGEX MATCH "\nCopyright: ([^\n]*)" ignore "${copyright}")
  set(titulaires "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\nLicense: Expat\n(.*)$" ignore "${copyright}")
  # The paragraph's lines lose their indent; a line of a dot alone is a
  # blank line.
  string(REGEX REPLACE "(^|\n) \.(\n|$)" "\\1\\2" texteLicence "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "(^|\n) " "\\1" texteLicence "${texteLicence}")
  if(titulaires STREQUAL "" OR NOT texteLicence MATCHES "^Permission is hereby granted")
    message(FATAL_ERROR "paquets/copyright holds no Copyright field or no Expat licence text")
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
    CONTENT "MIT License (Expat)\n\nCopyright (c) ${titulaires}\n\n${texteLicence}" @ONLY
    NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI.txt
    ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION ${dossier_documents})
endif()

# The version is the project's: the manual page is made with it, and the
# changelog that the packages carry must have an entry for it, so that a
# package manager sees the new version as an upgrade.
configure_file(man/simulateur.1.in ${CMAKE_CURRENT_BINARY_DIR}/simulateur.1 @ONLY)
configure_file(man/simulateur.fr.1.in ${CMAKE_CURRENT_BINARY_DIR}/simulateur.fr.1 @ONLY)
file(READ paquets/changelog entree_journal LIMIT 200)
string(REGEX MATCH "^[^\n]*" entree_journal "${entree_journal}")
if(NOT entree_journal MATCHES "^simulateur \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "paquets/changelog begins with \"${entree_journal}\": its first entry must "
    "be the one of version ${PROJECT_VERSION}, the project's")
endif()

if(NOT WIN32)
  # Debian wants the manual page and the changelog compressed, without a
  # time stamp, so that two builds give the same bytes.
  find_program(SIMULATEUR_GZIP gzip REQUIRED)
  set(page_manuel ${CMAKE_CURRENT_BINARY_DIR}/simulateur.1)
  set(page_compressee ${CMAKE_CURRENT_BINARY_DIR}/simulateur.1.gz)
  set(journal_compresse ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${page_compressee}
    COMMAND ${SIMULATEUR_GZIP} -9 -n -c ${page_manuel} > ${page_compressee}
    DEPENDS ${page_manuel}
    COMMENT "Compressing the manual page")
  # The French page, found by man -L fr under the same name.
  set(page_francaise ${CMAKE_CURRENT_BINARY_DIR}/simulateur.fr.1)
  set(page_francaise_compressee ${CMAKE_CURRENT_BINARY_DIR}/fr/simulateur.1.gz)
  add_custom_command(OUTPUT ${page_francaise_compressee}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/fr
    COMMAND ${SIMULATEUR_GZIP} -9 -n -c ${page_francaise} > ${page_francaise_compressee}
    DEPENDS ${page_francaise}
    COMMENT "Compressing the French manual page")
  add_custom_command(OUTPUT ${journal_compresse}
    COMMAND ${SIMULATEUR_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/paquets/changelog > ${journal_compresse}
    DEPENDS ${PROJECT_SOURCE_DIR}/paquets/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(documents_compresses ALL
    DEPENDS ${page_compressee} ${page_francaise_compressee} ${journal_compresse})
  install(FILES ${page_compressee} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${page_francaise_compressee} DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
  install(FILES ${journal_compresse} paquets/copyright DESTINATION ${dossier_documents})
  # The packaged program is linked statically on purpose. Only the .deb
  # carries what lintian is told: the .tar.gz leaves this component out.
  install(FILES paquets/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME simulateur COMPONENT lintian)
endif()

set(CPACK_PACKAGE_NAME simulateur)
set(CPACK_PACKAGE_VENDOR "The simulateur developers")
set(CPACK_PACKAGE_CONTACT "The simulateur developers <simulateur@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "step through a program on a small teaching computer")
# Lines of at most 80 columns, as a Debian description wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A console simulator of a small teaching computer, with a memory of 1000\n"
  "signed 16-bit words and one data register. A student writes a short\n"
  "program in New.asm, which the simulator lists, then runs one step per key\n"
  "press, showing the fetch phase and the execute phase of every instruction.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/paquets)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  # The archives of two processors lie side by side: each name says its
  # processor, as uname -m gives it.
  set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/paquets_generateur.cmake)
  # Debian's name of the processor the program is built for: a cross build
  # does not share it with the machine that builds it.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "s390x")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE s390x)
  elseif(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "no Debian architecture known for the processor ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The packaged program is linked statically: it depends on nothing.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
include(CPack)
