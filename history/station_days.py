"""What the talhist scripts share: station folders of the sample restaurant
laid out with the built tools, its business days run by talsen (or a group
program) and saved by talhist, and talhist itself run in a folder."""
import os
import shutil
import subprocess
import tempfile


class Station:
    """A station folder with the sample installation and its parameter files."""

    def __init__(self, build, parent, name="station", store=None):
        self.build = build
        self.folder = os.path.join(parent, name)
        os.makedirs(self.folder)
        subprocess.run([self.tool("make_sample"), self.folder], check=True)
        self.env = dict(os.environ, TARVO_DRIVE_ROOT=os.path.join(self.folder, "drive"),
                        TARVO_NETWORK_ROOT=os.path.join(self.folder, "net"))
        self.env.pop("TARVO_HISTORY", None)
        self.env.pop("TARVO_TIENDA", None)
        if store is not None:
            self.env["TARVO_TIENDA"] = store
        for program in ("talnew", "talnew2"):
            subprocess.run([self.tool(program)], cwd=self.folder, env=self.env, check=True,
                           stdout=subprocess.DEVNULL)

    def tool(self, name):
        return os.path.join(self.build, name)

    def run_day(self, mmddyy, program="talsen", queue_records=None):
        """The day's queue, cut to its first queue_records records when given
        (a day counted before a correction), and a run of program on it."""
        subprocess.run([self.tool("make_sample"), "--dia", mmddyy, self.folder], check=True)
        if queue_records is not None:
            path = os.path.join(self.folder, "ORDER.QUE")
            with open(path, "rb") as f:
                queue = f.read()
            with open(path, "wb") as f:
                f.write(queue[:128 * queue_records])
            shutil.copyfile(path, os.path.join(self.folder, "net", "Servidor", "C", "POS", "ORDER.QUE"))
        done = subprocess.run([self.tool(program)], cwd=self.folder, env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        if done.returncode != 0:
            raise RuntimeError(f"{program} on {mmddyy} ended with {done.returncode}")

    def talhist(self, *args, prefix=(), env=None):
        """talhist's status, standard output (bytes) and standard error."""
        run = subprocess.run(list(prefix) + [self.tool("talhist")] + list(args), cwd=self.folder,
                             env=env or self.env, stdin=subprocess.DEVNULL, capture_output=True)
        return run.returncode, run.stdout, run.stderr.decode("utf-8", "replace")


def iso(mmddyy):
    return "20" + mmddyy[4:6] + "-" + mmddyy[0:2] + "-" + mmddyy[2:4]


def week(first=1):
    """Seven business days of December 2026, MMDDYY."""
    return ["12%02d26" % day for day in range(first, first + 7)]


def scratch(prefix):
    return tempfile.TemporaryDirectory(prefix=prefix)
