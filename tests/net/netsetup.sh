#!/usr/bin/env bash
# Prepares what a private network namespace needs to reach the reference servers under
# the program's real host names: a hosts file and a test certificate authority.
#   netsetup.sh DIR
# writes DIR/hosts, DIR/certs (hashed, holding only the test CA), DIR/ca.pem and the
# server certificate DIR/server.pem with its key DIR/server.key, valid for every
# dlN.<download domain>, the API host, the site host and the platform web host.
# Host names come from ORV_DOWNLOAD_DOMAIN, ORV_API_HOST, ORV_SITE_HOST and ORV_WEB_HOST
# (the build's defaults when unset). Download host N answers on 127.0.0.(10 + N).
set -euo pipefail
dir="$1"
dl="${ORV_DOWNLOAD_DOMAIN:-dl.orvantis.test}"
api="${ORV_API_HOST:-api.orvantis.test}"
site="${ORV_SITE_HOST:-www.orvantis.test}"
web="${ORV_WEB_HOST:-platform.orvantis.test}"
mkdir -p "$dir/certs"

{
    echo "127.0.0.1 localhost"
    echo "::1 localhost"
    echo "127.0.0.2 $api"
    echo "127.0.0.3 $site"
    echo "127.0.0.4 $web"
    for n in $(seq 0 19); do echo "127.0.0.$((10 + n)) dl$n.$dl"; done
} >"$dir/hosts"

cd "$dir"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=Orvantis test CA" -keyout ca.key -out ca.pem \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=*.$dl" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=DNS:*.%s,DNS:%s,DNS:%s,DNS:%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    "$dl" "$api" "$site" "$web" >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -extfile server.ext -out server.pem 2>/dev/null
cp ca.pem certs/orvantis-test-ca.pem
openssl rehash certs >/dev/null 2>&1 || c_rehash certs >/dev/null
