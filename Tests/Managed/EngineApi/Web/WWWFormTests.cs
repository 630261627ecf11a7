using System;
using System.Collections;
using System.Text;
using TavikEngine;
using TavikTests;

namespace WebTests
{
    public class WWWFormTests
    {
        static string Text(byte[] bytes)
        {
            return Encoding.UTF8.GetString(bytes);
        }

        static string Boundary(WWWForm form)
        {
            string type = (string)form.headers["Content-Type"];
            const string prefix = "multipart/form-data; boundary=\"";
            Assert.IsTrue(type.StartsWith(prefix) && type.EndsWith("\""), type);
            return type.Substring(prefix.Length, type.Length - prefix.Length - 1);
        }

        [Test]
        public void TextFieldsAreUrlEncodedUntilABinaryFieldMakesTheFormMultipart()
        {
            WWWForm form = new WWWForm();
            form.AddField("name", "a b&c");
            form.AddField("count", 12);
            Assert.AreEqual("name=a+b%26c&count=12", Text(form.data));
            Assert.AreEqual(1, form.headers.Count, "one header");
            Assert.AreEqual("application/x-www-form-urlencoded", form.headers["Content-Type"]);
            byte[] first = form.data;
            Assert.IsFalse(object.ReferenceEquals(first, form.data), "a new array on every read");

            byte[] contents = { 1, 2, 3 };
            form.AddBinaryData("file", contents);
            form.AddField("after", "x");
            string boundary = Boundary(form);
            Assert.AreEqual(40, boundary.Length, "boundary length");
            foreach (char c in boundary)
                Assert.IsTrue(char.IsLetterOrDigit(c) && c < 128, "boundary character " + c);
            string expected =
                "\r\n--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n" +
                "Content-disposition: form-data; name=\"name\"\r\n\r\na b&c" +
                "\r\n--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n" +
                "Content-disposition: form-data; name=\"count\"\r\n\r\n12" +
                "\r\n--" + boundary + "\r\nContent-Type: application/octet-stream\r\n" +
                "Content-disposition: form-data; name=\"file\"; filename=\"file.dat\"\r\n\r\n\u0001\u0002\u0003" +
                "\r\n--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n" +
                "Content-disposition: form-data; name=\"after\"\r\n\r\nx" +
                "\r\n--" + boundary + "--\r\n";
            Assert.AreEqual(expected, Text(form.data), "multipart for good");
        }

        [Test]
        public void OnlyTheSignatureWithOneMoreByteCountsAsPng()
        {
            byte[] signature = { 0x89, (byte)'P', (byte)'N', (byte)'G', 13, 10, 26, 10 };
            byte[] longer = new byte[9];
            Array.Copy(signature, longer, 8);
            WWWForm form = new WWWForm();
            form.AddBinaryData("short", signature);
            form.AddBinaryData("image", longer);
            form.AddBinaryData("named", longer, "picture.bin", "x/y");
            string body = Text(form.data);
            Assert.IsTrue(body.Contains("Content-Type: application/octet-stream\r\nContent-disposition: form-data; " +
                                        "name=\"short\"; filename=\"short.dat\""), "8 bytes: " + body);
            Assert.IsTrue(body.Contains("Content-Type: image/png\r\nContent-disposition: form-data; " +
                                        "name=\"image\"; filename=\"image.png\""), "9 bytes");
            Assert.IsTrue(body.Contains("Content-Type: x/y\r\nContent-disposition: form-data; " +
                                        "name=\"named\"; filename=\"picture.bin\""), "given name and type");
        }

        [Test]
        public void NamesThatAreNotPlainAsciiBecomeEncodedWords()
        {
            WWWForm form = new WWWForm();
            form.AddBinaryData("caf\u00e9 x", new byte[] { 1 }, "=?odd");
            string body = Text(form.data);
            Assert.IsTrue(body.Contains("name=\"=?utf-8?Q?caf=C3=A9_x?=\"; filename=\"=?utf-8?Q?=3D=3Fodd?=\""), body);
        }

        [Test]
        public void NamesHoldingAQuoteOrABackslashBecomeEncodedWords()
        {
            WWWForm form = new WWWForm();
            form.AddField("a\"b", "x");
            form.AddBinaryData("c\\d", new byte[] { 1 }, "e\"f.bin");
            string body = Text(form.data);
            Assert.IsTrue(body.Contains("name=\"=?utf-8?Q?a=22b?=\"\r\n"), body);
            Assert.IsTrue(body.Contains("name=\"=?utf-8?Q?c=5Cd?=\"; filename=\"=?utf-8?Q?e=22f=2Ebin?=\""), body);
        }

        [Test]
        public void TheFormPostsItsBodyWithItsContentType()
        {
            WWWForm form = new WWWForm();
            form.AddField("greeting", "hello there");
            WWW request = new WWW(Served.Url("/echo"), form);
            Served.WaitUntilDone(request);
            string echoed = request.data;
            Assert.IsTrue(echoed.StartsWith("POST /echo"), echoed);
            Assert.IsTrue(echoed.Contains("Content-Type: application/x-www-form-urlencoded\n"), echoed);
            Assert.IsTrue(echoed.EndsWith("\n\ngreeting=hello+there"), echoed);
        }

        [Test]
        public void UrlAndQEncodingEscapeTheirOwnBytes()
        {
            Assert.AreEqual("+", WWWEncoding.UrlEncode(" "));
            Assert.AreEqual("_", WWWEncoding.QEncode(" "));
            Assert.AreEqual("%7f%0a%25%2b", Encoding.ASCII.GetString(WWWEncoding.UrlEncode(new byte[] { 127, 10, 37, 43 })));
            Assert.AreEqual("=7F=0A=3D=5F", Encoding.ASCII.GetString(WWWEncoding.QEncode(new byte[] { 127, 10, 61, 95 })));
            Assert.AreEqual("a b", WWWEncoding.UrlDecode("a+b"));
            Assert.AreEqual("a b=", WWWEncoding.QDecode("a_b=3D"));
            Assert.IsTrue(WWWEncoding.IsSevenBitClean("plain text ~"));
            Assert.IsFalse(WWWEncoding.IsSevenBitClean("tab\there"));
        }

        [Test]
        public void UnescapingKeepsATrailingEscapeAndTurnsBadDigitsIntoAQuestionMark()
        {
            Assert.AreEqual("x%4", Encoding.ASCII.GetString(WWWEncoding.UrlDecode(Encoding.ASCII.GetBytes("x%4"))));
            Assert.AreEqual("x%", Encoding.ASCII.GetString(WWWEncoding.UrlDecode(Encoding.ASCII.GetBytes("x%"))));
            Assert.AreEqual("?", Encoding.ASCII.GetString(WWWEncoding.UrlDecode(Encoding.ASCII.GetBytes("%zz"))));
            Assert.AreEqual("*", Encoding.ASCII.GetString(WWWEncoding.UrlDecode(Encoding.ASCII.GetBytes("%2A"))));
        }
    }
}
