#!/bin/sh
# tidy.sh FOLDER COMMAND...: runs COMMAND, and once it has ended, however
# (stopped by Ctrl-C, or by a signal, too), removes its work folder FOLDER,
# which a step that ends by itself removes, but one stopped cannot.
folder=$1
shift
trap 'rm -rf "$folder"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
"$@"
