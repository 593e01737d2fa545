# Installs the build into a fresh prefix outside the build tree and checks the installed game from
# the outside, as a player's machine would have it: the tree, the menu entry, the AppStream file,
# the icon and the manual page, a headless run from another working folder, and no path of this
# machine in the program.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DAPP_ID=... -DVERSION=... -P Install_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/InstallChecks.cmake)

execute_process(COMMAND mktemp -d -t quickhop-install-XXXXXX OUTPUT_VARIABLE tmp
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot make a temporary folder")
endif()
set(prefix ${tmp}/prefix)

run(install 0 ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
if(failures)
  finish()
endif()

# The tree.
foreach(f bin/quickhop share/quickhop/build.json share/applications/${APP_ID}.desktop
          share/icons/hicolor/scalable/apps/quickhop.svg share/metainfo/${APP_ID}.metainfo.xml
          share/man/man6/quickhop.6.gz share/doc/quickhop/copyright share/doc/quickhop/changelog.gz)
  if(NOT EXISTS ${prefix}/${f})
    fail("not installed: ${f}")
  endif()
endforeach()
# Every content file is installed as it is in the source tree; the designers' notes are not.
file(GLOB_RECURSE source_files RELATIVE ${SOURCE_DIR}/content ${SOURCE_DIR}/content/*)
list(FILTER source_files EXCLUDE REGEX "(^|/)README\\.md$")
file(GLOB_RECURSE installed_files RELATIVE ${prefix}/share/quickhop ${prefix}/share/quickhop/*)
list(SORT source_files)
list(SORT installed_files)
if(NOT source_files STREQUAL installed_files)
  fail("share/quickhop does not hold exactly the content (less README.md files):\n  source: ${source_files}\n  installed: ${installed_files}")
endif()
same_file(${SOURCE_DIR}/content/art/app_icon.svg ${prefix}/share/icons/hicolor/scalable/apps/quickhop.svg)

# The menu entry, the AppStream file and the manual page.
validate(desktop-file-validate ${prefix}/share/applications/${APP_ID}.desktop)
validate(appstreamcli validate --no-net ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
file(READ ${prefix}/share/applications/${APP_ID}.desktop entry)
expect_part(entry "\nExec=quickhop\n" "the desktop entry starts the installed program")
expect_part(entry "\nIcon=quickhop\n" "the desktop entry shows the installed icon")
expect_part(entry "\nCategories=Game;ArcadeGame;\n" "the desktop entry's categories")
file(READ ${prefix}/share/metainfo/${APP_ID}.metainfo.xml metainfo)
foreach(part "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
             "<release version=\"${VERSION}\"" "<content_rating type=\"oars-1.1\">" "/menu.png</image>"
             "/level1.png</image>")
  string(FIND "${metainfo}" "${part}" at)
  if(at LESS 0)
    fail("the AppStream file lacks ${part}")
  endif()
endforeach()
execute_process(COMMAND gzip -dc ${prefix}/share/man/man6/quickhop.6.gz OUTPUT_VARIABLE man RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("the manual page is not gzip-compressed")
endif()
expect_part(man ".TH QUICKHOP 6 " "the manual page is in section 6")
expect_part(man "\"Quickhop ${VERSION}\"" "the manual page names this version")
expect_part(man ".BI \\-\\-content " "the manual page describes --content")

# The installed game, started from another working folder, finds its content beside itself.
file(MAKE_DIRECTORY ${tmp}/elsewhere)
set(game ${CMAKE_COMMAND} -E env --unset=QUICKHOP_CONTENT ${prefix}/bin/quickhop)
run(version 0 ${game} --version)
if(NOT out_version MATCHES "^quickhop ${VERSION}\n$")
  fail("--version printed '${out_version}', not 'quickhop ${VERSION}'")
endif()
run(headless 0 ${game} --headless --frames 60 --data-dir ${tmp}/data)
run(level 0 ${game} --headless --level 1 --frames 60 --data-dir ${tmp}/data)
no_build_paths(${prefix}/bin/quickhop)

# Without its content the game says where it looked and how to point it elsewhere, rather than
# falling back on the source tree.
file(RENAME ${prefix}/share/quickhop ${tmp}/moved)
run(no_content 2 ${game} --headless --frames 5 --data-dir ${tmp}/data)
foreach(part "${prefix}/share/quickhop" "--content")
  string(FIND "${out_no_content}" "${part}" at)
  if(at LESS 0)
    fail("without its content the game should name ${part}: ${out_no_content}")
  endif()
endforeach()
run(content_option 0 ${game} --headless --frames 30 --content ${tmp}/moved --data-dir ${tmp}/data)

finish()
