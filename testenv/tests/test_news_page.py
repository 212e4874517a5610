"""The news page stand-in as a real process over HTTPS with the shared test
CA: both editions' pages with their window.external calls, the articles, and
the request log."""
import json
import re
import unittest

from tests.test_standins import HttpsStandInTest, StandIn, get


class NewsPageServiceTest(HttpsStandInTest):
    def test_both_editions_call_the_launcher_with_arguments(self):
        service = StandIn(self, "news_page_service.py", "--tls", self.folder)
        root = "https://127.0.0.1:%d" % service.port
        for path, title in (("/newspage/", "泰萨新闻"), ("/en/newspage/", "Tessaria news")):
            with self.subTest(path=path):
                status, body = get(root + path, self.trust())
                self.assertEqual(status, 200)
                page = body.decode("utf-8")
                self.assertIn("<title>%s</title>" % title, page)
                self.assertIn("window.external.fnOpenurl('%s/newspage/article/1')" % root, page)
                self.assertIn("window.external.fnEnterGame('news')", page)
                self.assertIn("window.external.fnClose(1)", page)
        self.assertEqual(get(root + "/newspage/article/7", self.trust())[0], 200)
        self.assertEqual(get(root + "/newspage/article/x", self.trust())[0], 404)
        self.assertEqual(get(root + "/other/", self.trust())[0], 404)
        paths = [entry["path"] for entry in json.loads(get(root + "/_requests", self.trust())[1])]
        self.assertEqual(paths[:2], ["/newspage/", "/en/newspage/"])

    def test_a_given_link_cannot_break_out_of_its_script_string(self):
        service = StandIn(self, "news_page_service.py", "--link", "https://127.0.0.1:9/a?b='c'&d=\"e\"<f>")
        status, body = get("http://127.0.0.1:%d/newspage/" % service.port)
        self.assertEqual(status, 200)
        call = re.search(r"onclick=\"window\.external\.fnOpenurl\('(.*?)'\); return false;\"", body.decode("utf-8"))
        self.assertIsNotNone(call)
        self.assertEqual(call.group(1), "https://127.0.0.1:9/a?b=\\&#x27;c\\&#x27;&amp;d=&quot;e&quot;&lt;f&gt;")


if __name__ == "__main__":
    unittest.main()
