# Sourced by the run scripts. start_virtual_display starts a virtual X server (Xvfb) when no
# display is set and exports DISPLAY; stop_virtual_display stops it (call it on exit).
start_virtual_display() {
    [[ -z "${DISPLAY:-}" ]] || return 0
    virtual_display_file=$(mktemp)
    Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$virtual_display_file" \
        >/dev/null 2>&1 &
    virtual_display_pid=$!
    for _ in $(seq 100); do
        [[ -s "$virtual_display_file" ]] && break
        sleep 0.1
    done
    [[ -s "$virtual_display_file" ]] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(head -n1 "$virtual_display_file")"
}

stop_virtual_display() {
    [[ -n "${virtual_display_pid:-}" ]] && kill "$virtual_display_pid" 2>/dev/null
    [[ -n "${virtual_display_file:-}" ]] && rm -f "$virtual_display_file"
    return 0
}
