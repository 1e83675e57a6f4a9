// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The table of a run as a text file: byte for byte what poisson-table writes
// on standard output for the same two texts, one row a line.
#pragma once

#include <QString>
#include <string>

#include "app/memo_output.h"
#include "platform/control.h"

// The name a saved table suggests: "poisson-<a>-<m>.txt" from the texts as
// typed, each cut to at most 100 bytes of UTF-8 (a whole character at a
// time), with '_' for the characters a file name cannot hold or should not
// ('/', '\', control characters, and : * ? " < > | that other systems
// refuse):
//   ("2,5", "10") -> "poisson-2,5-10.txt"    ("1/2", "$A") -> "poisson-1_2-$A.txt"
QString TableFileName(const std::string& textA, const std::string& textM);

// Runs the table on the run's texts again, with the decimal mark of now, into
// the file at `path`, in large blocks: not from the memo's text, which the
// user may have changed. The file appears whole or not at all: the rows go
// to a temporary file beside it, which takes the name once complete. A run
// that fails at a row leaves the rows before it, as poisson-table writes
// them; a text that is no number leaves by its exception and no file. A long
// save shows its progress on the form of `control` (LongAction); a Cancel or
// a request to close the form gives it up and returns false, with no file.
// A file that cannot be written throws an Exception that names it.
bool SaveTableToFile(const RunTexts& run, const QString& path, const TControl& control);
