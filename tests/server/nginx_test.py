#!/usr/bin/env python3
"""The deployment past one machine, on loopback: a throw-away PostgreSQL, two
quorl-service instances on it and nginx in front, serving https with a
certificate from a throw-away authority the test makes. The API checks pass
through nginx over https, with that authority trusted and the certificate
verified, and what one instance stored is read back through the other."""
import argparse
import http.client
import json
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BOARD = "CgkQuorlQuizTotalPoints"
failures = []
TLS = None  # the context that trusts the test's authority, once made


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(base, method, path, body=None, token=None, raw=None, source=None):
    data = raw if raw is not None else (json.dumps(body).encode() if body is not None else None)
    if source:
        # From another loopback address, as another client.
        host, port = base.split("//")[1].split(":")
        if base.startswith("https:"):
            c = http.client.HTTPSConnection(host, int(port), timeout=15, source_address=(source, 0), context=TLS)
        else:
            c = http.client.HTTPConnection(host, int(port), timeout=15, source_address=(source, 0))
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        c.request(method, path, body=data, headers=headers)
        r = c.getresponse()
        answer = (r.status, r.headers, r.read())
        c.close()
        return answer
    req = urllib.request.Request(base + path, data=data, method=method)
    req.add_header("Content-Type", "application/json")
    if token:
        req.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(req, timeout=15, context=TLS if base.startswith("https:") else None) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


def check(what, ok):
    if not ok:
        failures.append(what)
    print(("ok   " if ok else "FAIL ") + what)


def wait_listening(port, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def make_certificate(work):
    """A throw-away authority and a certificate it signs for 127.0.0.1;
    returns the paths of the authority's certificate, the certificate and
    its key."""
    ca_key, ca, key, csr, cert = (os.path.join(work, n) for n in ("ca.key", "ca.pem", "tls.key", "tls.csr", "tls.pem"))
    ext = os.path.join(work, "tls.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:false\n")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    quiet = {"check": True, "capture_output": True}
    subprocess.run(["openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2",
                    "-subj", "/CN=Quorl throw-away test authority",
                    "-addext", "basicConstraints=critical,CA:true", "-addext", "keyUsage=critical,keyCertSign"], **quiet)
    subprocess.run(["openssl", "req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1"], **quiet)
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                    "-out", cert, "-days", "2", "-extfile", ext], **quiet)
    return ca, cert, key


def check_tls(front_port, ca):
    """The certificate is verified: trusted through the authority it is
    refused without it, and plain http is not served."""
    try:
        urllib.request.urlopen("https://127.0.0.1:%d/brolt/get.php" % front_port, timeout=10,
                               context=ssl.create_default_context())
        check("an authority not trusted is refused", False)
    except urllib.error.URLError as e:
        check("an authority not trusted is refused", isinstance(e.reason, ssl.SSLCertVerificationError))
    try:
        urllib.request.urlopen("http://127.0.0.1:%d/brolt/get.php" % front_port, timeout=10)
        plain = True
    except (urllib.error.URLError, ConnectionError, http.client.HTTPException) as e:
        plain = isinstance(e, urllib.error.HTTPError) and e.code != 400
    check("nginx serves players over TLS only", not plain)
    with socket.create_connection(("127.0.0.1", front_port)) as raw:
        with TLS.wrap_socket(raw, server_hostname="127.0.0.1") as s:
            check("TLS 1.2 or later", s.version() in ("TLSv1.2", "TLSv1.3"))


def tls_exchange(front_port, data, seconds=5):
    """Sends `data` over TLS; what came back, and whether the server closed."""
    raw = socket.create_connection(("127.0.0.1", front_port), timeout=seconds)
    s = TLS.wrap_socket(raw, server_hostname="127.0.0.1")
    got, closed = b"", False
    try:
        s.sendall(data)
        end = time.time() + seconds
        while time.time() < end:
            b = s.recv(65536)
            if not b:
                closed = True
                break
            got += b
    except (socket.timeout, ssl.SSLError):
        pass
    except (ConnectionError, BrokenPipeError):
        closed = True
    s.close()
    return got, closed


def status_of(got):
    return int(got.split(b" ", 2)[1]) if got.startswith(b"HTTP/1.") else -1


def hostile_through_nginx(front, front_port):
    """The hostile cases at the edge: nginx refuses them as the service would,
    and the request hidden behind a bad framing never runs."""
    event = json.dumps({"category": "Smuggled", "label": "Through nginx"}).encode()
    hidden = (b"0\r\n\r\nPOST /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
              b"Content-Length: %d\r\n\r\n%s" % (len(event), event))
    head = b"POST /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    for what, request, status in [
        ("a length with a chunked coding",
         head + b"Content-Length: %d\r\nTransfer-Encoding: chunked\r\n\r\n" % len(hidden) + hidden, 400),
        ("an unknown coding", head + b"Transfer-Encoding: gzip\r\n\r\n" + hidden, 501),
        ("two lengths", head + b"Content-Length: 0\r\nContent-Length: 5\r\n\r\n" + hidden, 400),
    ]:
        # nginx answers a coding it does not know 501 Not Implemented.
        got, closed = tls_exchange(front_port, request)
        check("%s is refused at nginx and closed (%d)" % (what, status),
              status_of(got) == status and closed and got.count(b"HTTP/1.") == 1)
    summary = call(front, "GET", "/api/v1/events/summary")[2]
    check("the requests hidden behind them never ran", b"Through nginx" not in summary)
    got, closed = tls_exchange(front_port, head + b"Content-Type: application/json\r\nContent-Length: 100000000\r\n\r\n")
    check("a body announced past the limit: 413 too_large at once",
          status_of(got) == 413 and b'"too_large"' in got)
    got, closed = tls_exchange(front_port, b"GET /brolt/get.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + b"h" * 9000 + b"\r\n\r\n")
    check("a header past the limit is refused", status_of(got) in (400, 431))
    check("the service still answers", call(front, "GET", "/brolt/get.php")[0] == 200)


def json_of(answer):
    return json.loads(answer[2])


def run_checks(front, a, b, host):
    # Sign-in and the board through nginx.
    st, _, body = call(front, "POST", "/api/v1/sessions", {"name": "Ada", "device": "nginx-ada"})
    check("sign-in through nginx answers 201", st == 201)
    ada = json.loads(body)
    st, _, body = call(front, "POST", "/api/v1/leaderboards/%s/scores" % BOARD, {"score": 40}, ada["token"])
    check("a score posted through nginx", st == 200 and json.loads(body) == {"best": 40.0, "rank": 1})
    st, _, body = call(front, "GET", "/api/v1/me", token=ada["token"])
    check("signed-in status through nginx", st == 200 and json.loads(body)["name"] == "Ada")

    # One instance writes, the other reads.
    bola = json_of(call(a, "POST", "/api/v1/sessions", {"name": "Bola", "device": "nginx-bola"}))
    call(a, "POST", "/api/v1/leaderboards/%s/scores" % BOARD, {"score": 55.5}, bola["token"])
    board = json_of(call(b, "GET", "/api/v1/leaderboards/%s/entries?first=1&last=100&filter=0" % BOARD))
    check("a score posted through one instance is read back through the other",
          [(e["name"], e["score"], e["rank"]) for e in board["entries"]] == [("Bola", 55.5, 1), ("Ada", 40.0, 2)])
    check("a token made by one instance works on the other",
          call(b, "GET", "/api/v1/me", token=bola["token"])[0] == 200)

    # Bad inputs are refused with JSON through nginx too, and change nothing.
    for what, args, status, code in [
        ("an empty name", ("POST", "/api/v1/sessions", {"name": "", "device": "x"}), 400, "invalid_name"),
        ("a negative score", ("POST", "/api/v1/leaderboards/%s/scores" % BOARD, {"score": -5}, ada["token"]), 400,
         "invalid_score"),
        ("an unknown token", ("GET", "/api/v1/me", None, "f" * 64), 401, "unauthorized"),
        ("a body over 16 KiB", ("POST", "/api/v1/events", None, None, b'{"label":"' + b"x" * 20000 + b'"}'), 413,
         "too_large"),
    ]:
        st, _, body = call(front, *args)
        check("%s is refused through nginx (%d %s)" % (what, status, code),
              st == status and json.loads(body).get("error") == code)
    # The flood limit is kept in the database, so it holds across instances.
    statuses = [call((a, b)[i % 2], "POST", "/api/v1/leaderboards/%s/scores" % BOARD, {"score": 41 + i},
                     ada["token"])[0] for i in range(10)]
    check("the rate limit counts posts on both instances", statuses.count(200) == 9 and statuses[-1] == 429)
    after = json_of(call(front, "GET", "/api/v1/leaderboards/%s/entries" % BOARD))
    check("refused requests changed nothing", after["entries"][1]["score"] == 49 and after["count"] == 2)

    # Many players posting at once through nginx.
    results = []

    # Each from an address of its own: nginx forwards it, and the instances
    # count sign-ins by it.
    def player(i):
        s = json_of(call(front, "POST", "/api/v1/sessions", {"name": "Crowd %d" % i, "device": "crowd-%d" % i},
                         source="127.0.1.%d" % (i + 1)))
        results.append(call(front, "POST", "/api/v1/leaderboards/%s/scores" % BOARD, {"score": 10 + i % 5},
                            s["token"])[0])

    threads = [threading.Thread(target=player, args=(i,)) for i in range(40)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    check("forty players posting at once through nginx", results.count(200) == 40)
    board = json_of(call(front, "GET", "/api/v1/leaderboards/%s/entries?first=1&last=100" % BOARD))
    ranks = [e["rank"] for e in board["entries"]]
    check("ranks with ties after the crowd", board["count"] == 42 and ranks[:4] == [1, 2, 3, 3])
    # One client cannot mint sessions by the hundred: past its minute's
    # sign-ins it is told to come back, and another is not held up.
    statuses = [call(front, "POST", "/api/v1/sessions", {"name": "Mint", "device": "mint-%d" % i},
                     source="127.0.2.1")[0] for i in range(25)]
    check("one address's sign-ins are limited through nginx", statuses.count(201) == 20 and statuses[-1] == 429)
    check("another address still signs in",
          call(front, "POST", "/api/v1/sessions", {"name": "Other", "device": "other"}, source="127.0.2.2")[0] == 201)

    # Studio web paths and the page through nginx.
    st, headers, body = call(front, "GET", "/brolt/get.php?adurl=''")
    check("the house ad target names the host the game used", st == 200 and body.decode().startswith(host + "/about/"))
    st, headers, body = call(front, "GET", "/apps/zmqt/image.php?text=I%20scored%2049pts")
    check("the share image through nginx", st == 200 and body[1:4] == b"PNG")
    st, headers, body = call(front, "GET", "/leaderboards/" + BOARD)
    check("the leaderboard page through nginx", st == 200 and b"Bola" in body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--service", required=True)
    args = ap.parse_args()
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    work = tempfile.mkdtemp(prefix="quorl-nginx-")
    os.chmod(work, 0o755)
    procs = []
    pg_dir = os.path.join(work, "pg")
    try:
        url = subprocess.run([os.path.join(HERE, "pg_scratch.sh"), "start", pg_dir, str(free_port()), "fsync=off"],
                             check=True, capture_output=True, text=True).stdout.strip()
        ports = [free_port(), free_port()]
        for p in ports:
            procs.append(subprocess.Popen([args.service, "--database", url, "--port", str(p), "--threads", "16",
                                           "--trusted-proxy", "127.0.0.1"]))
        if not all(wait_listening(p) for p in ports):
            sys.exit("nginx test: the service instances did not start")
        global TLS
        ca, cert, key = make_certificate(work)
        TLS = ssl.create_default_context(cafile=ca)  # verifies, and checks the name
        front_port = free_port()
        conf = open(os.path.join(ROOT, "server", "deploy", "nginx.conf.in")).read()
        conf = conf.replace("@PREFIX@", work).replace("@LISTEN@", "127.0.0.1:%d" % front_port)
        conf = conf.replace("@CERTIFICATE@", cert).replace("@KEY@", key)
        conf = conf.replace("@UPSTREAMS@", " ".join("server 127.0.0.1:%d;" % p for p in ports))
        with open(os.path.join(work, "nginx.conf"), "w") as f:
            f.write(conf)
        procs.append(subprocess.Popen([nginx, "-p", work, "-c", os.path.join(work, "nginx.conf"), "-g", "daemon off;"]))
        if not wait_listening(front_port):
            sys.exit("nginx test: nginx did not start")
        host = "127.0.0.1:%d" % front_port
        check_tls(front_port, ca)
        run_checks("https://" + host, "http://127.0.0.1:%d" % ports[0], "http://127.0.0.1:%d" % ports[1], host)
        hostile_through_nginx("https://" + host, front_port)
    finally:
        for p in procs:
            p.terminate()
        for p in procs:
            p.wait(timeout=10)
        subprocess.run([os.path.join(HERE, "pg_scratch.sh"), "stop", pg_dir])
        shutil.rmtree(work, ignore_errors=True)
    print("nginx test: %s" % ("failed: " + "; ".join(failures) if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
