#!/usr/bin/python3
"""The core's wings are floors: a file includes only from its own wing and
the wings below it, as core/CMakeLists.txt lists them (TARNELO_CORE_WINGS,
lowest first). Names the include that runs back up a floor.

Usage: wings_test.py CORE_FOLDER
"""

import os
import re
import sys


def main():
    core = sys.argv[1]
    with open(os.path.join(core, "CMakeLists.txt"), encoding="utf-8") as cmake:
        listed = re.search(r"set\(TARNELO_CORE_WINGS ([^)]*)\)", cmake.read())
    if not listed:
        sys.exit("core/CMakeLists.txt names no TARNELO_CORE_WINGS")
    wings = listed.group(1).split()
    floor_of = {}  # header name -> wing's floor
    for floor, wing in enumerate(wings):
        for name in os.listdir(os.path.join(core, wing)):
            if name in floor_of:
                sys.exit("%s stands in two wings" % name)
            floor_of[name] = floor
    stray = [n for n in os.listdir(core) if os.path.isfile(os.path.join(core, n))
             and n != "CMakeLists.txt"]
    faults = ["%s lies in no wing" % n for n in stray]
    for floor, wing in enumerate(wings):
        folder = os.path.join(core, wing)
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    included = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not included:
                        continue
                    header = included.group(1)
                    if header not in floor_of:
                        faults.append("%s/%s:%d includes %s, which no wing holds"
                                      % (wing, name, number, header))
                    elif floor_of[header] > floor:
                        faults.append("%s/%s:%d includes %s from %s, a floor above"
                                      % (wing, name, number, header, wings[floor_of[header]]))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
