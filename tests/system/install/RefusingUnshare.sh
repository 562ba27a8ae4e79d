#!/bin/sh
# Stands in for unshare where namespaces are refused whatever the sysctl, as in a chroot.
echo "unshare: unshare failed: Operation not permitted" >&2
exit 1
