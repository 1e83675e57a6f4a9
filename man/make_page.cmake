# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# cmake -DSCDOC=... -DSOURCE=page.1.scd -DTROFF=page.1 -DEPOCH_FILE=... -P make_page.cmake
# One manual page: scdoc writes the troff with the build's time stamp as the
# page's date (else it would write the day it runs), gzip -n compresses it
# without a name or a time.
file(READ ${EPOCH_FILE} epoch)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${TROFF} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc INPUT_FILE ${TROFF} OUTPUT_FILE ${TROFF}.gz COMMAND_ERROR_IS_FATAL ANY)
