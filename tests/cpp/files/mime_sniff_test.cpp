#include <gtest/gtest.h>

#include <string>

#include "src/utils/files/data_url.hpp"
#include "src/utils/sniff/mime_sniff.hpp"

namespace {

using namespace std::string_literals;
using vostrel::sniff::sniff_mime;

struct SniffCase {
    std::string content;
    std::string mime;
};

void expect_all(const std::vector<SniffCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(sniff_mime(c.content), c.mime)
            << "content: " << testing::PrintToString(c.content);
}

TEST(MimeSniff, ImageSignaturesAndTheirLengthLimits) {
    expect_all({
        {"\xFF\xD8\xFF\xE0rest", "image/jpeg"},
        {"\xFF\xD8", "application/octet-stream"},
        {"\x89PNG\r\n\x1A\n", "image/png"},
        {"GIF89a", "image/gif"},
        {"GIF", "image/gif"},
        {"RIFF\x10\0\0\0WEBP"s, "image/webp"},
        {"RIFF\x10\0\0\0WEB"s, "application/octet-stream"},
        {"BM\x36\0"s, "image/bmp"},
        {"II*\0\x08\0\0\0\0\0"s, "image/tiff"},
        {"MM\0*\0\0\0\x08\0\0"s, "image/tiff"},
        {"II*\0\x08\0\0\0\0"s, "application/octet-stream"},  // 9 bytes: too short for TIFF
        {"II*\0\x10\0\0\0CR\x02\0"s, "image/x-canon-cr2"},
        {"\0\0\x01\0\x01\0"s, "image/vnd.microsoft.icon"},
    });
}

TEST(MimeSniff, OtherKindsKeepTheirOwnTypes) {
    expect_all({
        {"%PDF-1.7\n", "application/pdf"},
        {"\x7F"
         "ELF\x02\x01",
         "application/x-executable"},
        {"\0asm\x01\0\0\0"s, "application/wasm"},
        {"PK\x03\x04\x14\0"s, "application/zip"},
        {"PK\x03\x04\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
         "mimetypeapplication/epub+zip"s,
         "application/epub+zip"},
        {"PK\x03\x04 ...[Content_Types].xml word/document.xml"s,
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"\x1F\x8B\x08\0"s, "application/gzip"},
        {"OggS\0\x02"s, "audio/ogg"},
        {"\0\0\0\x18"
         "ftypmp42\0\0\0\0"s,
         "video/mp4"},
        {"\0\0\0\x1C"
         "ftypavif\0\0\0\0"s,
         "image/avif"},
        {"wOF2", "application/font-woff"},
        {"#!/bin/sh\necho hi\n", "text/x-shellscript"},
        {"", "application/octet-stream"},
        {"plain words", "application/octet-stream"},
    });
}

TEST(MimeSniff, HtmlOpeningTagsInAnyCaseFollowedByBlankOrBracket) {
    expect_all({
        {"<!DOCTYPE html><html>", "text/html"},
        {"<!doctype HTML>", "text/html"},
        {" \t\r\n\f<HtMl>", "text/html"},
        {"<p class=x>", "text/html"},
        {"<br>", "text/html"},
        {"<b>bold</b>", "text/html"},
        {"<a href=x>", "text/html"},
        {"<body onload=x>", "text/html"},
        {"<!-- note -->", "text/html"},
        {"<h1>", "text/html"},
        {"<html", "application/octet-stream"},     // nothing follows the tag
        {"<html\n>", "application/octet-stream"},  // only a blank or ">" may follow
        {"<htmlx>", "application/octet-stream"},
        {"<h2>", "application/octet-stream"},
        {"\v<html>", "application/octet-stream"},  // vertical tab is not skipped
    });
}

TEST(MimeSniff, XmlDeclarationAfterOptionalWhiteSpace) {
    expect_all({
        {"<?xml version=\"1.0\"?><note/>", "text/xml"},
        {"\n  <?XML version='1.0'?>", "text/xml"},
        {"<?xm", "application/octet-stream"},
    });
}

// SVG content sniffs as an SVG image however its prolog is written, so that a file the
// image dialog offers can be recognised; XML and HTML that are not SVG keep their own types.
TEST(MimeSniff, SvgBehindAnyPrologIsAnSvgImage) {
    expect_all({
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        {"<svg>", "image/svg+xml"},
        {"<svg/>", "image/svg+xml"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"10\">", "image/svg+xml"},
        {"<!-- drawn by hand -->\n<svg>", "image/svg+xml"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<?xml-stylesheet href=\"a.css\"?>\n"
         "<!-- a > b -->\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [ <!ENTITY a \"<b>\"> ]>\n"
         "<svg\n  viewBox=\"0 0 1 1\">",
         "image/svg+xml"},
        {"<?xml version=\"1.0\"?><html>", "text/xml"},
        {"<!-- note --> <html>", "text/html"},
        {"<svgfoo>", "application/octet-stream"},
        {"<SVG>", "application/octet-stream"},
        {"<!-- never closed <svg>", "text/html"},
        {"<svg", "application/octet-stream"},
    });
}

TEST(DataUrl, TypeFromContentAndStandardBase64) {
    EXPECT_EQ(vostrel::files::to_data_url(""), "data:application/octet-stream;base64,");
    EXPECT_EQ(vostrel::files::to_data_url("\xFF\xD8\xFF"), "data:image/jpeg;base64,/9j/");
    EXPECT_EQ(vostrel::files::to_data_url("<svg/>"), "data:image/svg+xml;base64,PHN2Zy8+");
    EXPECT_EQ(vostrel::files::to_data_url("a"), "data:application/octet-stream;base64,YQ==");
    EXPECT_EQ(vostrel::files::to_data_url("ab"), "data:application/octet-stream;base64,YWI=");
    EXPECT_EQ(vostrel::files::to_data_url("abc"), "data:application/octet-stream;base64,YWJj");
}

}  // namespace
