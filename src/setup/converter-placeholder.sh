#!/bin/sh
# Placeholder installed in place of the Tarnwick converter: the converter was
# not part of the build that produced this Setup program.
echo "Tarnwick: the converter was not part of this build of Setup." >&2
exit 1
