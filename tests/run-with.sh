#!/usr/bin/env bash
# Runs one test command with a private environment and the services it needs:
#   --x      a private Xvfb server (1920x1080x24, Mesa GL); otherwise Qt's offscreen platform
#   --pulse  a private PulseAudio daemon with a null sink "out" (monitor "out.monitor")
#   --mnt    a private mount namespace (needs root): the test may bind a folder of its own
#            read-only, for example, and nothing outside sees it
#   --net    a private network and mount namespace with the program's host names on loopback
#            (a generated hosts file and test CA, see tests/net/netsetup.sh, are bound over
#            /etc/hosts and /etc/ssl/certs)
#   --dbus   a private session bus (dbus-daemon without service activation), its address
#            in DBUS_SESSION_BUS_ADDRESS
# Every service started here is stopped when the command ends.
# The test sees ORV_TEST_TMP, a private folder removed afterwards, and XDG_* folders inside it,
# so the program's per-user data folder is fresh for every test.
set -uo pipefail
given=("$@")
want_x=0; want_pulse=0; want_net=0; want_dbus=0; want_mnt=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --x) want_x=1 ;;
    --pulse) want_pulse=1 ;;
    --net) want_net=1 ;;
    --dbus) want_dbus=1 ;;
    --mnt) want_mnt=1 ;;
    --) shift; break ;;
    *) echo "run-with.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
here="$(cd "$(dirname "$0")" && pwd)"

if [[ $want_net -eq 1 && -z "${ORV_IN_NETNS:-}" ]]; then
    # Re-enter this script inside private network, mount and process namespaces (needs
    # root): lo up, the namespace's own hosts file (dlN.<download domain> -> 127.0.0.(10+N),
    # API host -> 127.0.0.2) and a test CA as the only trusted root. /tmp stays shared:
    # the checkout or the build may live there, and Xvfb's -displayfd already picks a
    # display number no other test holds. Whatever the test leaves running ends with the
    # namespace. The test sees ORV_NET_DIR with
    # ca.pem, server.pem and server.key for the reference servers.
    netdir="$(mktemp -d /run/orvnet.XXXXXX)"
    if ! bash "$here/net/netsetup.sh" "$netdir"; then
        echo "run-with.sh: could not prepare the test network" >&2; rm -rf "$netdir"; exit 1
    fi
    args=()
    [[ $want_x -eq 1 ]] && args+=(--x)
    [[ $want_pulse -eq 1 ]] && args+=(--pulse)
    [[ $want_dbus -eq 1 ]] && args+=(--dbus)
    ORV_IN_NETNS=1 ORV_IN_MNTNS=1 ORV_NET_DIR="$netdir" unshare --net --mount --pid --fork --mount-proc bash -c '
        set -e
        ip link set lo up
        mount --bind "$ORV_NET_DIR/hosts" /etc/hosts
        mount --bind "$ORV_NET_DIR/certs" /etc/ssl/certs
        unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy
        here="$0"
        exec bash "$here/run-with.sh" "$@"' "$here" "${args[@]}" -- "$@"
    rc=$?
    rm -rf "$netdir"
    exit $rc
fi

if [[ $want_mnt -eq 1 && -z "${ORV_IN_MNTNS:-}" ]]; then
    ORV_IN_MNTNS=1 exec unshare --mount --propagation private bash "$here/run-with.sh" "${given[@]}"
fi

export ORV_TEST_TMP="$(mktemp -d /tmp/orvtest.XXXXXX)"
export HOME="$ORV_TEST_TMP/home"
export XDG_DATA_HOME="$ORV_TEST_TMP/data"
export XDG_CONFIG_HOME="$ORV_TEST_TMP/config"
export XDG_CACHE_HOME="$ORV_TEST_TMP/cache"
export XDG_RUNTIME_DIR="$ORV_TEST_TMP/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    if [[ $want_pulse -eq 1 ]]; then pulseaudio --kill 2>/dev/null; fi
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$ORV_TEST_TMP"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

if [[ $want_x -eq 1 ]]; then
    exec 7>"$ORV_TEST_TMP/display"
    Xvfb -displayfd 7 -screen 0 1920x1080x24 -nolisten tcp +extension GLX -noreset \
        >"$ORV_TEST_TMP/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 200); do
        [[ -s "$ORV_TEST_TMP/display" ]] && break
        sleep 0.05
    done
    exec 7>&-
    num="$(head -n1 "$ORV_TEST_TMP/display")"
    if [[ -z "$num" ]]; then echo "run-with.sh: Xvfb did not start" >&2; cat "$ORV_TEST_TMP/xvfb.log" >&2; exit 1; fi
    export DISPLAY=":$num"
    export QT_QPA_PLATFORM=xcb
    export LIBGL_ALWAYS_SOFTWARE=1
else
    export QT_QPA_PLATFORM=offscreen
fi

if [[ $want_pulse -eq 1 ]]; then
    # The null sink mixes ahead as far as its streams allow: two seconds while none asks for
    # less. A stream that starts then can take back only as much as its own latency, so it
    # waits up to two seconds behind silence mixed before it came, which a sound card
    # (which takes back its whole buffer) never makes it do. Without rewinds the sink mixes
    # at most 50 ms ahead, and a new stream is heard within that.
    pulseaudio --daemonize=yes --exit-idle-time=-1 --system=false -n \
        --load="module-null-sink sink_name=out rate=48000 norewinds=1" \
        --load=module-native-protocol-unix \
        --log-target=file:"$ORV_TEST_TMP/pulse.log" >/dev/null 2>&1 ||
        { echo "run-with.sh: pulseaudio did not start" >&2; cat "$ORV_TEST_TMP/pulse.log" >&2; exit 1; }
    for _ in $(seq 1 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.05
    done
    pactl set-default-sink out >/dev/null 2>&1 || true
fi

if [[ $want_dbus -eq 1 ]]; then
    # Only what the test itself puts on the bus is there: no activatable services, and
    # the socket in the private folder.
    cat >"$ORV_TEST_TMP/bus.conf" <<EOC
<busconfig>
  <type>session</type>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOC
    dbus-daemon --config-file="$ORV_TEST_TMP/bus.conf" --nofork --nopidfile --print-address=8 \
        8>"$ORV_TEST_TMP/bus.address" >"$ORV_TEST_TMP/dbus.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 200); do
        # Written in one line; a whole one ends in a newline.
        [[ "$(tail -c1 "$ORV_TEST_TMP/bus.address" | od -An -tx1)" == *0a* ]] && break
        sleep 0.05
    done
    address="$(head -n1 "$ORV_TEST_TMP/bus.address")"
    if [[ -z "$address" ]]; then echo "run-with.sh: dbus-daemon did not start" >&2; cat "$ORV_TEST_TMP/dbus.log" >&2; exit 1; fi
    export DBUS_SESSION_BUS_ADDRESS="$address"
fi

"$@" &
child=$!
pids+=($child)
wait $child
rc=$?
exit $rc
