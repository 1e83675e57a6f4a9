# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Run by cpack between the installation into its staging folder and the
# package, so that the package does not depend on when, where or by whom it is
# built.
#
# CPack gives every member of the package's archives the time in
# SOURCE_DATE_EPOCH when that is set, each file's own time otherwise: it is
# the build's time stamp, the one the manual pages carry, whatever the caller
# has set.
file(READ ${CPACK_POISSON_EPOCH_FILE} epoch)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# The folders the installation creates on its way (usr/, usr/share/doc/ …)
# take the builder's umask, whatever CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
# says; the package takes the folders' modes as they are.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS staged)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
