# Sourced by the scripts that run tests in a copy of the template prefix.
#
# copy_prefix TEMPLATE PREFIX
#   Makes PREFIX a new copy of TEMPLATE. Hard links where the file system
#   allows: the prefix is large, and no test writes into its files but the
#   registry, which gets copies of its own (the Wine server replaces a
#   registry file by a new one anyway).
copy_prefix() {
    local template=$1 prefix=$2 reg
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    if cp -al "$template" "$prefix" 2>/dev/null; then
        for reg in "$template"/*.reg; do
            rm -f "$prefix/${reg##*/}"
            cp -p "$reg" "$prefix/"
        done
    else
        rm -rf "$prefix"
        cp -a "$template" "$prefix"
    fi
}
