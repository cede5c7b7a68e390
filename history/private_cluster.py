"""A PostgreSQL server of the tests' own: a cluster made with initdb in a
temporary folder and started with pg_ctl on a Unix socket in that folder, no
TCP port. initdb refuses to run as root, so under root the cluster belongs
to nobody; the tests connect as the database user "tarvo" (trust on the
private socket)."""
import glob
import os
import pwd
import shutil
import subprocess

SKIP = 77  # ctest's status for a test that could not run here


def postgres_bin():
    """The folder of initdb and pg_ctl, or None when PostgreSQL is not installed."""
    for folder in sorted(glob.glob("/usr/lib/postgresql/*/bin"), reverse=True):
        if os.access(os.path.join(folder, "initdb"), os.X_OK):
            return folder
    initdb = shutil.which("initdb")
    return os.path.dirname(initdb) if initdb and shutil.which("pg_ctl") else None


class Cluster:
    def __init__(self, work):
        self.bin = postgres_bin()
        self.folder = os.path.join(work, "postgres")
        self.data = os.path.join(self.folder, "data")
        self.socket = self.folder
        self.port = "5432"
        self.as_owner = []
        os.makedirs(self.folder, exist_ok=True)
        if os.geteuid() == 0:
            nobody = pwd.getpwuid(65534)
            os.chown(self.folder, nobody.pw_uid, nobody.pw_gid)
            os.chmod(work, 0o755)
            self.as_owner = ["runuser", "-u", nobody.pw_name, "--"]

    def owner_run(self, *args, check=True):
        return subprocess.run(self.as_owner + [os.path.join(self.bin, args[0])] + list(args[1:]),
                              cwd=self.folder, check=check, stdin=subprocess.DEVNULL,
                              capture_output=True)

    def create(self):
        self.owner_run("initdb", "-D", self.data, "-A", "trust", "-U", "tarvo", "-E", "UTF8",
                       "--locale=C", "--no-sync")
        self.start()

    def start(self):
        # The socket is the owner's alone: trust holds for nobody else.
        options = (f"-k {self.socket} -c listen_addresses='' -p {self.port} -c fsync=off"
                   " -c unix_socket_permissions=0700")
        self.owner_run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-o", options,
                       "-w", "start")

    def stop(self, mode="fast"):
        self.owner_run("pg_ctl", "-D", self.data, "-m", mode, "-w", "stop", check=False)

    def url(self, database, password=None):
        user = "tarvo" + (":" + password if password else "")
        return f"postgresql://{user}@/{database}?host={self.socket}&port={self.port}"

    def psql(self, database, sql):
        """Runs sql; its output."""
        return subprocess.run([os.path.join(self.bin, "psql"), "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                               "-h", self.socket, "-p", self.port, "-U", "tarvo", "-d", database, "-c", sql],
                              check=True, capture_output=True, stdin=subprocess.DEVNULL).stdout.decode()

    def session(self, database):
        """A psql session kept open, fed on its standard input."""
        return subprocess.Popen([os.path.join(self.bin, "psql"), "-X", "-q", "-A", "-t", "-h", self.socket,
                                 "-p", self.port, "-U", "tarvo", "-d", database],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, bufsize=1)

    def create_database(self, name):
        self.psql("postgres", f"CREATE DATABASE {name}")
        return self.url(name)
