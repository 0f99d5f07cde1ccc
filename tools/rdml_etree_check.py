#!/usr/bin/env python3
"""Reads RDML files with Python's own XML parser (xml.etree, expat underneath), as the field's
tools would: a zipped file's rdml_data.xml, or a plain XML file. Prints one JSON line per file,
{"file": ..., "samples": [sample ids], "reactions": count}, and exits 1 when any file does not
parse, naming it and the parser's reason on standard error.

    python3 tools/rdml_etree_check.py FILE.rdml [FILE.xml ...]
"""

import json
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

NAMESPACE = "{http://www.rdml.org}"


def document(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            return archive.read("rdml_data.xml")
    with open(path, "rb") as plain:
        return plain.read()


def local(tag):
    return tag.split("}", 1)[-1]


def main(paths):
    failed = False
    for path in paths:
        try:
            root = ElementTree.fromstring(document(path))
        except (ElementTree.ParseError, OSError, KeyError, zipfile.BadZipFile) as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            failed = True
            continue
        samples = [e.get("id") for e in root if local(e.tag) == "sample"]
        reactions = sum(1 for e in root.iter() if local(e.tag) == "react")
        print(json.dumps({"file": path, "samples": samples, "reactions": reactions}))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
