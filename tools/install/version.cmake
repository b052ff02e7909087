# Writes rv_version.h: the project's version and, in a git checkout, the commit it was built
# from. Run at every build; the file is only rewritten when its text changes.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=10 HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE failed)
if(failed)
  set(commit "")
endif()
set(text "// Written by the build (tools/install/version.cmake).\n#pragma once\n#define RV_VERSION \"${VERSION}\"\n#define RV_GIT_COMMIT \"${commit}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
