#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""scripts/setup's run purpose is enough for scripts/run: every file that
configuring and building the two programs reads belongs to a package of that
purpose, to one that those depend on (Depends and Pre-Depends, followed as
installed here), or to one that every Debian has (Essential, or of priority
required). A package the build needs but listed under another purpose fails
here on a machine that has every purpose installed, with no bare machine to
try it on.

What the build reads is traced (strace): every program it runs and every file
a process opens, but
- a file its process found by listing the folder (pkg-config reads every .pc
  file there, the linker every plugin and every ld.so.conf.d file), read
  because it is there, not because the build needs it;
- a shared library the dynamic loader opens for a program, which the
  program's package depends on;
- configuration, which a program reads when it is there (/etc), and the
  caches the system makes (under /var, and the locale archive), which no
  package installs;
- ccache, which the compile launcher uses only when it is there, and what it
  depends on.

    /usr/bin/python3 tests/scripts/run_purpose_test.py [--trace FILE]

With --trace, the trace of an earlier run is checked again instead of a new
one made.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OPTIONAL = ['ccache']
NOT_INSTALLED_BY_PACKAGES = ('/proc/', '/sys/', '/dev/', '/run/', '/tmp/', '/home/', '/root/')
CONFIGURATION = '/etc/'
SYSTEM_MADE = ('/var/', '/usr/lib/locale/locale-archive')
# Debian 12 has /bin, /sbin and /lib in /usr; its packages still name many files there.
MERGED = (('/usr/bin/', '/bin/'), ('/usr/sbin/', '/sbin/'), ('/usr/lib/', '/lib/'), ('/usr/lib64/', '/lib64/'))
OPEN = re.compile(r'^(\d+) +open(?:at)?\((?:AT_FDCWD<([^>]*)>, )?"([^"]*)", ([A-Z_|]+).*= \d+<(.+)>$')
EXEC = re.compile(r'^(\d+) +execve\("([^"]+)".* = 0$')
LIBRARY = re.compile(r'\.so(\.\d+)*$')


def trace_build(trace):
    with tempfile.TemporaryDirectory(prefix='run-purpose-') as folder:
        subprocess.run(['strace', '-f', '-qq', '-z', '-y', '--seccomp-bpf', '-e', 'trace=openat,open,execve',
                        '-o', trace, str(ROOT / 'scripts' / 'run'), '--build-only', folder],
                       check=True, stdout=subprocess.DEVNULL)


def files_read(trace):
    """{the file read: the paths it was asked by}, as explained above."""
    read = collections.defaultdict(set)
    listed = collections.defaultdict(set)
    for line in open(trace, errors='replace'):
        line = line.rstrip('\n')
        opened = OPEN.match(line)
        if opened:
            pid, folder, asked, flags, file = opened.groups()
            asked = os.path.normpath(os.path.join(folder or '/', asked))
            if 'O_DIRECTORY' in flags:
                listed[pid].add(file)
            elif os.path.dirname(file) in listed[pid] or os.path.dirname(asked) in listed[pid]:
                continue
            elif flags == 'O_RDONLY|O_CLOEXEC' and LIBRARY.search(asked):
                continue
            else:
                read[file].add(asked)
            continue
        run = EXEC.match(line)
        if run and run[2].startswith('/'):
            read[os.path.realpath(run[2])].add(run[2])
    return {file: asked for file, asked in read.items()
            if not file.startswith(NOT_INSTALLED_BY_PACKAGES + (CONFIGURATION,)) and not os.path.isdir(file)
            and not file.startswith(str(ROOT) + '/')}


def merged_forms(path):
    return [path] + [other + path[len(usr):] for usr, other in MERGED if path.startswith(usr)]


def owners(files):
    """{file: the packages that install it, by its path or by a path it was asked by}."""
    paths = sorted({form for file, asked in files.items() for path in (file, *asked) for form in merged_forms(path)})
    found = subprocess.run(['dpkg', '-S', *paths], capture_output=True, text=True).stdout
    installed_by = {}
    for line in found.splitlines():
        if line.startswith('diversion '):
            continue
        packages, path = line.split(': ', 1)
        installed_by[path] = {package.split(':')[0] for package in packages.split(', ')}
    return {file: set().union(*(installed_by.get(form, set()) for path in (file, *asked)
                                for form in merged_forms(path)))
            for file, asked in files.items()}


def installed_packages():
    """{package: (on every Debian, its dependencies as lists of alternatives)} and {virtual: providers}."""
    fields = '${db:Status-Status}\t${Package}\t${Essential}\t${Priority}\t${Provides}\t${Depends}, ${Pre-Depends}\n'
    listing = subprocess.run(['dpkg-query', '-W', '-f', fields], capture_output=True, text=True, check=True).stdout
    packages, providers = {}, collections.defaultdict(set)

    def names(field):
        return [re.sub(r':\w+$', '', re.sub(r'\(.*?\)', '', name).strip()) for name in field.split('|') if name.strip()]

    for line in listing.splitlines():
        status, name, essential, priority, provides, depends = line.split('\t')
        if status != 'installed':
            continue
        everywhere, dependencies = packages.get(name, (False, []))
        everywhere = everywhere or essential == 'yes' or priority == 'required'
        dependencies += [names(group) for group in depends.split(',') if group.strip()]
        packages[name] = (everywhere, dependencies)
        for virtual in provides.split(','):
            if virtual.strip():
                providers[names(virtual)[0]].add(name)
    return packages, providers


def closure(start, packages, providers):
    """The packages start holds and every installed package they depend on, any alternative that is installed."""
    found, todo = set(), list(start)
    while todo:
        name = todo.pop()
        if name in found or name not in packages:
            continue
        found.add(name)
        for alternatives in packages[name][1]:
            for alternative in alternatives:
                todo += [alternative, *providers.get(alternative, ())]
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--trace')
    options = parser.parse_args()
    run = subprocess.run([str(ROOT / 'scripts' / 'setup'), '--list', 'run'], capture_output=True, text=True,
                         check=True).stdout.split()
    with tempfile.TemporaryDirectory(prefix='run-purpose-trace-') as folder:
        trace = options.trace or os.path.join(folder, 'trace')
        if not options.trace:
            trace_build(trace)
        files = files_read(trace)
    packages, providers = installed_packages()
    everywhere = [name for name, (on_every_debian, _) in packages.items() if on_every_debian]
    enough = closure(run + everywhere, packages, providers)
    optional = closure(OPTIONAL, packages, providers) - enough
    missing = collections.defaultdict(list)
    for file, installed_by in sorted(owners(files).items()):
        if installed_by & (enough | optional):
            continue
        if not installed_by and file.startswith(SYSTEM_MADE):
            continue
        missing[', '.join(sorted(installed_by)) or 'no package'].append(file)
    print(f'run purpose: {" ".join(run)}; with what they depend on and what every Debian has, '
          f'{len(enough)} packages; the build read {len(files)} files')
    if not missing:
        print('run purpose: enough, every file the build read is of its packages')
        return 0
    for installed_by, read in missing.items():
        print(f'NOT IN THE RUN PURPOSE: {installed_by}, whose files the build read: '
              + ' '.join(read[:5]) + (f' and {len(read) - 5} more' if len(read) > 5 else ''))
    return 1


if __name__ == '__main__':
    sys.exit(main())
