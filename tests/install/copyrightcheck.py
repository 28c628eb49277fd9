#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a package's copyright file against the source tree it was built
from: machine-readable (DEP-5), the project's licence for every file but
those that say otherwise, each file's own SPDX licence, and licence texts
that are the ones in LICENSES/. Arguments: the copyright file, the source
folder. Prints what is wrong and exits 1."""
import re
import subprocess
import sys
from pathlib import Path

from debian.copyright import Copyright

copyright_path, source = sys.argv[1], Path(sys.argv[2])
problems = []

with open(copyright_path, encoding="utf-8") as stream:
    copyright = Copyright(stream, strict=True)

if copyright.header.format != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
    problems.append(f"Format inconnu : {copyright.header.format}")
catch_all = copyright.find_files_paragraph("any/file/at/all")
if catch_all is None or catch_all.license.synopsis != "GPL-3.0-or-later":
    problems.append("« Files: * » n'est pas sous GPL-3.0-or-later")

# Every licence named has its text, and that text is the one the sources
# ship under LICENSES/ (the system's copy, where the copyright points to one).
texts = {paragraph.license.synopsis: paragraph.license.text for paragraph in copyright.all_license_paragraphs()}
for paragraph in copyright.all_files_paragraphs():
    name = paragraph.license.synopsis
    if not (paragraph.license.text or texts.get(name)):
        problems.append(f"licence sans texte : {name}")
    if not (source / "LICENSES" / f"{name}.txt").is_file():
        problems.append(f"LICENSES/{name}.txt absent")
    for pattern in paragraph.files:
        if pattern != "*" and not list(source.glob(pattern)):
            problems.append(f"« Files: {pattern} » ne désigne aucun fichier")
for name, text in texts.items():
    for system_copy in re.findall(r'"(/usr/share/common-licenses/[^"]+)"', text or ""):
        if Path(system_copy).is_file() and Path(system_copy).read_bytes() != (source / "LICENSES" / f"{name}.txt").read_bytes():
            problems.append(f"{system_copy} n'est pas LICENSES/{name}.txt")
if (source / "LICENSE").read_bytes() != (source / "LICENSES" / "GPL-3.0-or-later.txt").read_bytes():
    problems.append("LICENSE n'est pas LICENSES/GPL-3.0-or-later.txt")

# Each file's own licence, from its SPDX header or the .license file beside it.
# The files of the sources: git's list, or, out of a git tree, every file but
# the build folders'.
listing = subprocess.run(["git", "-C", str(source), "ls-files", "--cached", "--others", "--exclude-standard"],
                         capture_output=True, text=True)
if listing.returncode == 0:
    listed = listing.stdout.split("\n")
else:
    listed = [str(path.relative_to(source)) for path in source.rglob("*")
              if path.relative_to(source).parts[0] not in ("build", ".git")]
# REUSE-IgnoreStart
identifier = re.compile(rb"SPDX-License-Identifier: *([^ \r\n*>]+)")
# REUSE-IgnoreEnd
for name in filter(None, listed):
    path = source / name
    if name.endswith(".license") or name.startswith("LICENSES/") or not path.is_file():
        continue
    sidecar = Path(str(path) + ".license")
    found = identifier.search((sidecar if sidecar.is_file() else path).read_bytes()[:4096])
    if found is None:
        continue
    paragraph = copyright.find_files_paragraph(name)
    said = paragraph.license.synopsis if paragraph else None
    if said != found.group(1).decode():
        problems.append(f"{name} : {found.group(1).decode()} dans le fichier, {said} dans le copyright")

for problem in problems:
    print(f"ÉCHEC : copyright : {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
