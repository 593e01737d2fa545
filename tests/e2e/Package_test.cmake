# Builds the Debian package of this build into a fresh folder and checks it from the outside: the
# files it installs, its dependencies (run-time libraries only), the game unpacked from it started
# headless, no path of this machine in the program, and lintian's verdict when lintian is there.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DAPP_ID=... -DVERSION=... -DCPACK=... -P Package_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/InstallChecks.cmake)

execute_process(COMMAND mktemp -d -t quickhop-package-XXXXXX OUTPUT_VARIABLE tmp
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot make a temporary folder")
endif()

run(cpack 0 ${CPACK} -G DEB -B ${tmp}/out --config ${BUILD_DIR}/CPackConfig.cmake)
file(GLOB debs ${tmp}/out/quickhop_${VERSION}_*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  fail("cpack made ${n} packages named quickhop_${VERSION}_*.deb in ${tmp}/out:\n${out_cpack}")
  finish()
endif()

# What it installs: the game where Debian keeps games, everything else as `cmake --install` has it.
run(contents 0 dpkg-deb -c ${debs})
foreach(f usr/games/quickhop usr/share/quickhop/build.json usr/share/quickhop/levels/level1.json
          usr/share/applications/${APP_ID}.desktop usr/share/icons/hicolor/scalable/apps/quickhop.svg
          usr/share/metainfo/${APP_ID}.metainfo.xml usr/share/man/man6/quickhop.6.gz
          usr/share/doc/quickhop/copyright usr/share/doc/quickhop/changelog.gz)
  string(FIND "${out_contents}" " ./${f}\n" at)
  if(at LESS 0)
    fail("the package lacks /${f}")
  endif()
endforeach()
if(out_contents MATCHES " ./usr/bin/")
  fail("the package has files in /usr/bin; the game belongs in /usr/games")
endif()

run(control 0 dpkg-deb -f ${debs} Package Version Section Depends)
foreach(part "Package: quickhop\n" "Version: ${VERSION}\n" "Section: games\n" "libsdl2-2.0-0"
             "libsdl2-image-2.0-0" "libfontconfig1" "libbox2d" "fonts-dejavu-core")
  string(FIND "${out_control}" "${part}" at)
  if(at LESS 0)
    fail("the package's control fields lack '${part}':\n${out_control}")
  endif()
endforeach()
if(out_control MATCHES "-dev[ ,\n(]")
  fail("the package depends on a development package:\n${out_control}")
endif()

# The game as the package puts it on a machine, started from another folder.
run(unpack 0 dpkg-deb -x ${debs} ${tmp}/root)
file(MAKE_DIRECTORY ${tmp}/elsewhere)
run(headless 0 ${CMAKE_COMMAND} -E env --unset=QUICKHOP_CONTENT ${tmp}/root/usr/games/quickhop --headless
    --frames 60 --data-dir ${tmp}/data)
no_build_paths(${tmp}/root/usr/games/quickhop)

find_program(LINTIAN lintian)
if(LINTIAN)
  run(lintian 0 ${LINTIAN} --fail-on error ${debs})
else()
  message(STATUS "lintian is not installed, so the package's lint check is skipped (apt-get install lintian)")
endif()
unset(LINTIAN CACHE)

finish()
