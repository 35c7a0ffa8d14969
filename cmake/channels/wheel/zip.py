# The wheel's zip: python3 zip.py WHEEL TIME ROOT NAME..., the files NAME of
# the folder ROOT, in that order, into WHEEL, each of the time TIME (seconds
# since 1970, in UTC), with a fixed mode (0755 for the scripts, else 0644),
# compressed at zlib's level 9; and last the RECORD of the folder
# dist-info that the names hold, as the wheel format has it: each file's
# sha256, in URL-safe base64 without padding, and its size.
import base64
import hashlib
import sys
import time
import zipfile

out, when, root, names = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
# A zip's times are local ones of two-second steps from 1980 on.
stamp = time.gmtime(max(when, 315532800))[:6]
info_dir = next(n.split("/")[0] for n in names if n.split("/")[0].endswith(".dist-info"))
record_name = info_dir + "/RECORD"


def entry(name, mode):
    info = zipfile.ZipInfo(name, date_time=stamp)
    info.create_system = 3
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


record = []
with zipfile.ZipFile(out, "w") as wheel:
    for name in names:
        with open(root + "/" + name, "rb") as f:
            data = f.read()
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append(f"{name},sha256={digest},{len(data)}\n")
        mode = 0o755 if "/scripts/" in name else 0o644
        wheel.writestr(entry(name, mode), data, compresslevel=9)
    record.append(f"{record_name},,\n")
    wheel.writestr(entry(record_name, 0o644), "".join(record).encode(), compresslevel=9)
