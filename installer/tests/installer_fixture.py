"""What the installer tests share: the build's paths (from the environment the
test command sets), a throwaway code-signing certificate and building an
installer with build-installer.sh."""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLER = os.path.dirname(HERE)
WIN_BUILD = os.environ.get("TESSARIA_WIN_BUILD", os.path.join(INSTALLER, "..", "build", "win"))
WORK = os.environ.get("TESSARIA_TEST_WORK", os.path.join(WIN_BUILD, "installer", "test-work"))
RELEASE_BUILDER = os.environ.get("TESSARIA_RELEASE_BUILDER",
                                 os.path.join(WIN_BUILD, "..", "native", "tools", "release-builder", "release-builder"))
VOXAPC = os.path.join(WIN_BUILD, "testenv", "game-standin", "voxapc.exe")
MENU = r"AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Tessaria"
PRODUCT_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaria"


def make_certificate(folder, password=None):
    """A self-signed code-signing certificate for this run only: cert.pem,
    key.pem and, with a password, bundle.p12 and pass.txt."""
    os.makedirs(folder, exist_ok=True)
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=Tessaria throwaway test signing",
                    "-addext", "extendedKeyUsage=codeSigning", "-addext", "keyUsage=digitalSignature"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if password:
        with open(os.path.join(folder, "pass.txt"), "w") as f:
            f.write(password)
        subprocess.run(["openssl", "pkcs12", "-export", "-in", cert, "-inkey", key,
                        "-out", os.path.join(folder, "bundle.p12"), "-passout", "pass:" + password],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def build_installer(out, *options, settings_lines=None, **environment):
    """Runs build-installer.sh (quick compression), with the environment's
    variables changed as given; the completed process (output captured)."""
    command = ["bash", os.path.join(INSTALLER, "build-installer.sh"), "--win-build", WIN_BUILD, "--out", out, "--quick"]
    if settings_lines is not None:
        settings = out + ".settings.ini"
        with open(settings, "w", encoding="utf-8") as f:
            f.write("\n".join(settings_lines) + "\n")
        command += ["--settings", settings]
    return subprocess.run(command + list(options), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=300, env=dict(os.environ, **environment))


def verify_signature(path, cert):
    """osslsigncode's verdict on the file's Authenticode signature."""
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", path], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=120)
    return result.returncode == 0, result.stdout


def launcher_ended(folder):
    """Whether the launcher of the game folder has ended (its log's last line)."""
    try:
        with open(os.path.join(folder, "MicroRuzuduzuLog.txt"), "rb") as f:
            return b"Logger singleton destroyed" in f.read()
    except OSError:
        return False
