#!/usr/bin/env python3
"""Reads an e-mail message file: eml_check.py <message> <attachment out>

Prints the headers, the MIME structure, the decoded text and the attachment's
name, and writes the decoded attachment to <attachment out>."""
import email
import email.policy
import sys

with open(sys.argv[1], "rb") as f:
    raw = f.read()
message = email.message_from_bytes(raw, policy=email.policy.compat32)

for name in ("To", "From", "Subject", "X-Unsent", "Bcc"):
    for value in message.get_all(name, []):
        print(f"header {name}: {value!r}")
print(f"type: {message.get_content_type()}")
print(f"multipart: {message.is_multipart()}")
parts = message.get_payload() if message.is_multipart() else []
print(f"parts: {len(parts)}")
for part in parts:
    kind = part.get_content_type()
    print(f"part: {kind}")
    if kind == "text/plain":
        body = part.get_payload(decode=True).decode("iso-8859-1")
        print("body: " + body.replace("\r", "\\r").replace("\n", "\\n"))
    elif kind == "application/pdf":
        print(f"attachment name: {part.get_param('name')}")
        print(f"attachment filename: {part.get_filename()}")
        print(f"attachment disposition: {part.get('Content-Disposition', '').split(';')[0]}")
        lines = part.get_payload().splitlines()
        print(f"base64 longest line: {max((len(line) for line in lines), default=0)}")
        with open(sys.argv[2], "wb") as out:
            out.write(part.get_payload(decode=True))
print("defects: " + str(len(message.defects) + sum(len(p.defects) for p in parts)))
