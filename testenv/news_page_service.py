#!/usr/bin/env python3
"""Stand-in for the maker's news page shown in the launcher's login window.

    news_page_service.py <port> [--link <address>] [--tls <folder>]

GET /newspage/ (domestic) and /en/newspage/ (overseas) answer a small HTML
page in UTF-8 whose links call the launcher through window.external:
"fnOpenurl" with --link (default: this service's /newspage/article/1),
"fnEnterGame" with a text and "fnClose" with an argument (a call without
arguments does nothing in the launcher). /newspage/article/<n> answers a
plain article page. Other paths: 404. GET /_requests lists the requests
answered (JSON), for tests.

With --tls <folder> it speaks HTTPS with a certificate of the test CA in that
folder (test_ca.py). Listens on 127.0.0.1 only.
"""
import argparse
import html
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_http  # noqa: E402

PAGES = ("/newspage/", "/en/newspage/")

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>body {{ margin: 0; font: 13px sans-serif; background: #1d1a17; color: #e8dcc4; }}
h1 {{ font-size: 16px; padding: 8px 12px; margin: 0; background: #3a2f22; }}
li {{ margin: 6px 0; }} a {{ color: #ffd987; }}</style></head>
<body><h1>{title}</h1><ul>
<li><a id="open" href="#" onclick="window.external.fnOpenurl('{link}'); return false;">{read}</a></li>
<li><a id="enter" href="#" onclick="window.external.fnEnterGame('news'); return false;">{enter}</a></li>
<li><a id="close" href="#" onclick="window.external.fnClose(1); return false;">{close}</a></li>
</ul></body></html>
"""

TEXTS = {
    "/newspage/": {"title": "泰萨新闻", "read": "阅读全文", "enter": "进入游戏", "close": "关闭"},
    "/en/newspage/": {"title": "Tessaria news", "read": "Read the article", "enter": "Enter the game",
                      "close": "Close"},
}


def news_page(path, link):
    texts = {key: html.escape(value) for key, value in TEXTS[path].items()}
    # The address sits in a script string inside an attribute: escape for both.
    quoted = html.escape(link.replace("\\", "\\\\").replace("'", "\\'"), quote=True)
    return PAGE.format(link=quoted, **texts)


def main():
    parser = argparse.ArgumentParser(description="news page stand-in")
    parser.add_argument("port", type=int)
    parser.add_argument("--link", help="the address the page's first link opens")
    parser.add_argument("--tls", metavar="FOLDER", help="serve HTTPS with the test CA of FOLDER")
    args = parser.parse_args()
    scheme = "https" if args.tls else "http"
    link = args.link or "%s://127.0.0.1:%d/newspage/article/1" % (scheme, args.port)

    class Handler(standin_http.StandInHandler):
        def answer_get(self, url):
            if url.path in PAGES:
                return self.answer(200, news_page(url.path, link), "text/html; charset=utf-8")
            article = re.fullmatch(r"/newspage/article/(\d{1,6})", url.path)
            if article:
                body = "<!DOCTYPE html><html><body><p>Article %s</p></body></html>" % article.group(1)
                return self.answer(200, body, "text/html; charset=utf-8")
            return self.answer(404, "not here\n")

    standin_http.serve(args.port, Handler, args.tls)


if __name__ == "__main__":
    main()
