// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the site's build writes into the service worker in place of
// SITE_FILES (web/tools/build_site.py): every file of the site, and a
// version made of their contents.
declare const SITE_FILES: { version: string; files: string[] };
