#!/usr/bin/env python3
"""Renders the user guide's Markdown source as the page that ships with the program.

guide-html.py GUIDE.md PAGE.html

docs/folderlock-guide.md is written for the code-hosting page, which renders
it as it is; the page beside folderlock.exe is made from it by cmark-gfm
(GitHub's own Markdown renderer, Debian package cmark-gfm) with the table
extension and the guide's few HTML tags (<a id>, <kbd>, <samp>, <br>) kept,
inside a page of its own: a title, the character set and a style sheet
written for Chinese text. The output depends only on the source and the
renderer's version, so the release stays byte for byte reproducible.
"""
import re
import subprocess
import sys

STYLE = """\
body { font-family: "Microsoft YaHei", "微软雅黑", SimSun, "宋体", sans-serif; font-size: 15px; line-height: 1.7;
       color: #222; max-width: 60em; margin: 0 auto; padding: 1em 1.5em 3em; }
h1 { font-size: 1.7em; border-bottom: 2px solid #2a6ebb; padding-bottom: .2em; }
h2 { font-size: 1.3em; color: #2a6ebb; margin-top: 1.8em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1.1em; margin-top: 1.4em; }
code, kbd { font-family: Consolas, "Courier New", monospace; background: #f1f1f1; padding: 0 .25em; }
pre { background: #f1f1f1; padding: .5em 1em; overflow-x: auto; }
pre code { padding: 0; }
samp { font-family: inherit; font-weight: bold; }
blockquote { background: #fff6dd; border-left: 4px solid #e0a800; margin: 1em 0; padding: .1em 1em; }
table { border-collapse: collapse; width: 100%; margin: .8em 0; }
th, td { border: 1px solid #bbb; padding: .35em .6em; vertical-align: top; text-align: left; }
th { background: #eaf1fb; }
td:first-child { width: 32%; font-weight: bold; overflow-wrap: anywhere; }
td:nth-child(2) { width: 8em; white-space: nowrap; }
img { border: 1px solid #ccc; max-width: 100%; }
hr { border: 0; border-top: 1px solid #ccc; margin-top: 2em; }
"""


def render(markdown_path):
    """The page for the Markdown file at markdown_path, as text."""
    with open(markdown_path, encoding="utf-8") as source:
        markdown = source.read()
    title = next((line[2:].strip() for line in markdown.splitlines() if line.startswith("# ")), "")
    body = subprocess.run(["cmark-gfm", "--unsafe", "--extension", "table"], input=markdown,
                          check=True, capture_output=True, text=True, encoding="utf-8").stdout
    # Bold marks that CommonMark did not take (around a final "：" before a
    # letter, say) would show as "**" on the page.
    stray = re.sub(r"<code>.*?</code>|<pre>.*?</pre>", "", body, flags=re.S).find("**")
    if stray >= 0:
        sys.exit(f"{markdown_path}: '**' left as text in the page: ...{body[max(0, stray - 60):stray + 20]}...")
    return ('<!DOCTYPE html>\n<html lang="zh-CN">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f"<title>{title}</title>\n<style>\n{STYLE}</style>\n</head>\n<body>\n{body}</body>\n</html>\n")


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: guide-html.py GUIDE.md PAGE.html")
    page = render(argv[1])
    with open(argv[2], "w", encoding="utf-8", newline="\n") as out:
        out.write(page)


if __name__ == "__main__":
    main(sys.argv)
