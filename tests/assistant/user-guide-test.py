#!/usr/bin/env python3
"""The installed user guide: a page for every help context the dialogs ask for,
every link and picture of every page leading to a file (and an anchor) of the
guide, and every page reachable from the first one.

    user-guide-test.py GUIDE_FOLDER CONTEXT...
"""
import sys
from html.parser import HTMLParser
from pathlib import Path
from urllib.parse import urlsplit


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []
        self.anchors = set()
        self.title = ""
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if "id" in attributes:
            self.anchors.add(attributes["id"])
        for name in ("href", "src"):
            if name in attributes:
                self.links.append(attributes[name])
        self._in_title = tag == "title"

    def handle_endtag(self, tag):
        self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


def main():
    guide = Path(sys.argv[1])
    contexts = sys.argv[2:]
    failures = []
    pages = {}
    for path in sorted(guide.glob("*.html")):
        page = Page()
        page.feed(path.read_text(encoding="utf-8"))
        if not page.title.strip():
            failures.append(f"{path.name} has no title")
        pages[path.name] = page
    for context in ["index"] + contexts:
        if f"{context}.html" not in pages:
            failures.append(f"no page {context}.html for help context {context}")
    for name, page in pages.items():
        for link in page.links:
            parts = urlsplit(link)
            if parts.scheme or parts.netloc:
                failures.append(f"{name} links outside the guide: {link}")
                continue
            target = parts.path or name
            if not (guide / target).is_file():
                failures.append(f"{name} links to {target}, which is missing")
            elif parts.fragment and parts.fragment not in pages.get(target, Page()).anchors:
                failures.append(f"{name} links to {link}, which has no such place")
    reached, waiting = set(), ["index.html"]
    while waiting:
        name = waiting.pop()
        if name in reached or name not in pages:
            continue
        reached.add(name)
        waiting += [urlsplit(link).path for link in pages[name].links if urlsplit(link).path.endswith(".html")]
    for name in sorted(set(pages) - reached):
        failures.append(f"{name} cannot be reached from index.html")
    for failure in failures:
        print(failure)
    print(f"{len(pages)} pages, {sum(len(p.links) for p in pages.values())} links checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
