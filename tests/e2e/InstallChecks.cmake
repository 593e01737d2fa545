# Shared by the install and package checks: failures are gathered and reported together.
set(failures "")

macro(fail message)
  list(APPEND failures "${message}")
endmacro()

# Ends the check: removes the temporary folder and fails with every problem found.
macro(finish)
  if(tmp)
    file(REMOVE_RECURSE ${tmp})
  endif()
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
  return()
endmacro()

# `part` is found in the text of variable `var`. (A function, so that backslashes in `part` stay
# as they are.)
function(expect_part var part what)
  string(FIND "${${var}}" "${part}" at)
  if(at LESS 0)
    list(APPEND failures "${what}: '${part}' is not in:\n${${var}}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

# Runs a command in ${tmp}/elsewhere (or ${tmp}); wants exit code `code`. Its output (standard
# output and error together) is left in out_<name>.
macro(run name code)
  set(cwd ${tmp}/elsewhere)
  if(NOT IS_DIRECTORY ${cwd})
    set(cwd ${tmp})
  endif()
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${cwd} RESULT_VARIABLE rc_${name}
                  OUTPUT_VARIABLE out_${name} ERROR_VARIABLE out_${name})
  if(NOT "${rc_${name}}" STREQUAL "${code}")
    fail("${name}: '${ARGN}' exited with ${rc_${name}}, not ${code}:\n${out_${name}}")
  endif()
endmacro()

# Runs a validator, which `scripts/bootstrap` installs.
macro(validate tool)
  find_program(tool_path ${tool})
  if(NOT tool_path)
    fail("${tool} is not installed (scripts/bootstrap installs it)")
  else()
    execute_process(COMMAND ${tool_path} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      fail("${tool} ${ARGN} failed:\n${out}")
    endif()
  endif()
  unset(tool_path CACHE)
endmacro()

macro(same_file a b)
  file(SHA256 ${a} ha)
  file(SHA256 ${b} hb)
  if(NOT ha STREQUAL hb)
    fail("${b} is not a copy of ${a}")
  endif()
endmacro()

# The program's strings (as `strings` lists them) name neither the source nor the build folder.
# A sanitizer build is exempt: its instrumentation keeps every source path for its reports, and
# such a build is never shipped.
macro(no_build_paths program)
  if(SANITIZE)
    message(STATUS "a sanitizer build keeps its source paths: ${program} is not searched for them")
  else()
    foreach(dir ${SOURCE_DIR} ${BUILD_DIR})
      string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${dir}")
      file(STRINGS ${program} hits REGEX "${pattern}")
      if(hits)
        list(LENGTH hits n)
        list(GET hits 0 first)
        fail("${program} holds ${n} string(s) naming ${dir}, e.g. '${first}'")
      endif()
    endforeach()
  endif()
endmacro()
