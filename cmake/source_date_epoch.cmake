# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# The time every generated file carries (scripts/source-date-epoch), kept in
# ${SOURCE_DATE_EPOCH_FILE} and read at every build: the file changes, and
# what depends on it is made again, only when the time does, also when only
# SOURCE_DATE_EPOCH in the builder's environment changed.
set(SOURCE_DATE_EPOCH_FILE ${PROJECT_BINARY_DIR}/source-date-epoch)
add_custom_target(source_date_epoch
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${SOURCE_DATE_EPOCH_FILE}
          -P ${PROJECT_SOURCE_DIR}/cmake/write_source_date_epoch.cmake
  BYPRODUCTS ${SOURCE_DATE_EPOCH_FILE}
  COMMENT "The build's time stamp"
  VERBATIM)
