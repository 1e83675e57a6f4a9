# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# cmake -DSOURCE_DIR=... -DOUTPUT=... -P write_source_date_epoch.cmake
# Writes the build's time stamp into OUTPUT, leaving the file (and its
# modification time) alone when it holds that time already.
execute_process(COMMAND ${SOURCE_DIR}/scripts/source-date-epoch
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL epoch)
  file(WRITE ${OUTPUT} ${epoch})
endif()
