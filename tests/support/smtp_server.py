#!/usr/bin/python3
"""SMTP server on 127.0.0.1 for the SMTP client tests (aiosmtpd 1.4).

smtp_server.py FOLDER [--tls CERT KEY] [--starttls CERT KEY] [--user NAME PASSWORD] [--auth-required]
               [--cram-md5] [--dsn] [--refuse-rcpt N] [--refuse-address ADDR]

  --tls         TLS from the first byte          --starttls   STARTTLS offered (with --tls too)
  --user        AUTH LOGIN (and CRAM-MD5 with --cram-md5) for this user
  --auth-required  MAIL before a login is answered 530
  --dsn         DSN offered; RET, ENVID, NOTIFY and ORCPT accepted and recorded
  --refuse-rcpt N  the Nth RCPT of a message is answered 550
  --refuse-address ADDR  every RCPT of that address is answered 550

Prints the chosen port on the first line, then serves until stdin closes or it is killed. Every
command line goes to FOLDER/commands.log as it arrives; message N is FOLDER/N.eml (the bytes of the
DATA, line ends as sent, dot-stuffing undone) with FOLDER/N.env (its envelope:
lines "mail_from A", "mail_option W", "rcpt A [W...]", "login NAME", "tls 0|1").
"""
import argparse
import asyncio
import base64
import hmac
import logging
import os
import secrets
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

DSN_WORDS = ("RET=", "ENVID=", "NOTIFY=", "ORCPT=")


def split_dsn(arg):
    """The argument without its DSN words, and those words."""
    kept, dsn = [], []
    for word in (arg or "").split(" "):
        (dsn if word.upper().startswith(DSN_WORDS) else kept).append(word)
    return " ".join(kept), dsn


class Recorder:
    def __init__(self, options):
        self.options = options
        self.folder = options.folder
        self.count = 0
        self.log = open(os.path.join(self.folder, "commands.log"), "a", buffering=1, encoding="latin-1")

    def user(self):
        """Name and password as the bytes the command line gave."""
        if self.options.user is None:
            return None
        return os.fsencode(self.options.user[0]), os.fsencode(self.options.user[1])

    def command(self, line):
        self.log.write(line + "\n")

    def authenticator(self, server, session, envelope, mechanism, auth_data):
        user = self.user()
        ok = isinstance(auth_data, LoginPassword) and user is not None and (auth_data.login, auth_data.password) == user
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


class Handler:
    def __init__(self, recorder):
        self.recorder = recorder

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.recorder.options.dsn:
            responses.insert(len(responses) - 1, "250-DSN")
        return responses

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        options = self.recorder.options
        if options.auth_required and not session.authenticated:
            return "530 5.7.0 Authentication required"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        envelope.dsn_mail = server.pending_dsn
        envelope.dsn_rcpt = []
        server.rcpt_count = 0
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        server.rcpt_count += 1
        if server.rcpt_count == self.recorder.options.refuse_rcpt:
            return "550 5.1.1 No such user here"
        if self.recorder.options.refuse_address and address.lower() == self.recorder.options.refuse_address.lower():
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        envelope.dsn_rcpt.append(server.pending_dsn)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        recorder = self.recorder
        recorder.count += 1
        base = os.path.join(recorder.folder, str(recorder.count))
        with open(base + ".eml.part", "wb") as out:
            out.write(envelope.original_content)
        os.rename(base + ".eml.part", base + ".eml")
        lines = ["mail_from " + envelope.mail_from]
        lines += ["mail_option " + word for word in getattr(envelope, "dsn_mail", [])]
        for address, words in zip(envelope.rcpt_tos, getattr(envelope, "dsn_rcpt", [[]] * len(envelope.rcpt_tos))):
            lines.append("rcpt " + address + "".join(" " + word for word in words))
        login = getattr(session.auth_data, "login", None) or b""
        lines.append("login " + login.decode("latin-1"))
        lines.append("tls " + ("1" if session.ssl is not None or server.direct_tls else "0"))
        with open(base + ".env.part", "w", encoding="latin-1") as out:
            out.write("\n".join(lines) + "\n")
        os.rename(base + ".env.part", base + ".env")
        return "250 OK queued"

    async def auth_CRAM__MD5(self, server, args):
        user = self.recorder.user()
        if not self.recorder.options.cram_md5 or user is None:
            await server.push("504 5.5.4 Unrecognized authentication type")
            return AuthResult(success=False, handled=True)
        challenge = ("<%s@korvane.test>" % secrets.token_hex(8)).encode()
        answer = await server.challenge_auth(challenge)
        if not isinstance(answer, bytes):
            return AuthResult(success=False, handled=True)
        name, _, digest = answer.partition(b" ")
        expected = hmac.new(user[1], challenge, "md5").hexdigest().encode()
        ok = name == user[0] and hmac.compare_digest(digest, expected)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(name, b""))


class RecordingSMTP(SMTP):
    def __init__(self, handler, recorder, direct_tls, **kwargs):
        super().__init__(handler, **kwargs)
        self.recorder = recorder
        self.direct_tls = direct_tls
        self.pending_dsn = []
        self.rcpt_count = 0
        for verb, method in list(self._smtp_methods.items()):
            self._smtp_methods[verb] = self._logged(verb, method)

    def _logged(self, verb, method):
        async def run(arg):
            self.recorder.command(verb + ("" if arg is None else " " + arg))
            if verb in ("MAIL", "RCPT") and self.recorder.options.dsn:
                arg, self.pending_dsn = split_dsn(arg)
            return await method(arg)
        return run


def tls_context(cert, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--starttls", nargs=2)
    parser.add_argument("--user", nargs=2)
    parser.add_argument("--auth-required", action="store_true")
    parser.add_argument("--cram-md5", action="store_true")
    parser.add_argument("--dsn", action="store_true")
    parser.add_argument("--refuse-rcpt", type=int, default=0)
    parser.add_argument("--refuse-address", default="")
    options = parser.parse_args()
    # The client under test sends what a server complains about on purpose (a handshake to a plain port).
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)

    recorder = Recorder(options)
    handler = Handler(recorder)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    direct = tls_context(*options.tls) if options.tls else None
    upgrade = tls_context(*options.starttls) if options.starttls else None
    exclude = [] if options.cram_md5 else ["CRAM-MD5"]

    def factory():
        return RecordingSMTP(handler, recorder, direct is not None, hostname="korvane.test",
                             tls_context=upgrade, auth_require_tls=False,
                             authenticator=recorder.authenticator,
                             auth_exclude_mechanism=exclude + ["PLAIN"], loop=loop)

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0, ssl=direct))
    print(server.sockets[0].getsockname()[1], flush=True)

    def wait_for_stdin():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
