"""Authenticode signatures of what we ship, made with a throwaway certificate:
osslsigncode verifies every signed file and refuses a copy with one byte
changed; a build without a certificate signs nothing; PKCS#12 with a
password file signs as PEM does; signing failures stop the build with exit
code 2 and leave no installer, whichever step fails. Paths hold blanks: the
signing command makensis runs must survive them."""
import os
import shutil
import subprocess
import unittest

import installer_fixture as fx

SIGN = os.path.join(fx.INSTALLER, "sign.sh")


def one_byte_changed(path, out):
    """A copy of path with one byte of its code (the middle of the file) changed."""
    data = bytearray(open(path, "rb").read())
    data[len(data) // 2] ^= 0x01
    with open(out, "wb") as f:
        f.write(data)
    return out


class SigningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = os.path.join(fx.WORK, "signing")
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.cert, cls.key = fx.make_certificate(os.path.join(cls.work, "signing keys"), password="throwaway-pass")

    def test_a_signed_build_under_paths_with_blanks_signs_every_program_and_a_changed_byte_breaks_each_signature(self):
        setup = os.path.join(self.work, "signed build", "TessariaSetup.exe")
        temporary = os.path.join(self.work, "temporary files")
        os.makedirs(temporary)
        built = fx.build_installer(setup, "--sign-cert", self.cert, "--sign-key", self.key, TMPDIR=temporary)
        self.assertEqual(built.returncode, 0, built.stdout)
        self.assertIn("signed and verified", built.stdout)
        programs = os.path.join(self.work, "signed build", "programs")
        signed = [setup] + [os.path.join(programs, n) for n in ("Pebblet.exe", "start.tsa", "Veneer.dll")]
        # What the installer packs, unpacked by 7-Zip: the programs signed
        # before packing, the uninstaller while makensis built it.
        unpacked = os.path.join(self.work, "unpacked")
        subprocess.run(["7zz", "x", "-y", "-o" + unpacked, setup, "Pebblet.exe", "start.tsa", "uninstall.exe"],
                       check=True, stdout=subprocess.DEVNULL)
        signed += [os.path.join(unpacked, n) for n in ("Pebblet.exe", "start.tsa", "uninstall.exe")]
        for path in signed:
            ok, output = fx.verify_signature(path, self.cert)
            self.assertTrue(ok, path + "\n" + output)
            self.assertIn("sha256", output.lower(), path)
            changed = one_byte_changed(path, path + ".changed")
            ok, output = fx.verify_signature(changed, self.cert)
            self.assertFalse(ok, "a changed copy of " + path + " still verifies\n" + output)

    def test_a_build_without_a_certificate_signs_nothing_and_leaves_no_signed_programs_of_an_earlier_build(self):
        setup = os.path.join(self.work, "unsigned", "TessariaSetup.exe")
        programs = os.path.join(self.work, "unsigned", "programs")
        os.makedirs(programs)
        with open(os.path.join(programs, "Pebblet.exe"), "w") as f:
            f.write("an earlier signed build's")
        built = fx.build_installer(setup)
        self.assertEqual(built.returncode, 0, built.stdout)
        ok, _ = fx.verify_signature(setup, self.cert)
        self.assertFalse(ok)
        self.assertFalse(os.path.exists(programs))

    def test_a_signing_step_of_makensis_that_fails_stops_the_build_and_leaves_no_installer(self):
        # osslsigncode that fails for one file: the uninstaller (makensis
        # signs it under a temporary name of its own) or the installer.
        fake = os.path.join(self.work, "fake tools")
        os.makedirs(fake, exist_ok=True)
        with open(os.path.join(fake, "osslsigncode"), "w") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do case $a in $FAIL_ON) echo "refused $a" >&2; exit 1 ;; esac; done\n'
                    'exec /usr/bin/osslsigncode "$@"\n')
        os.chmod(os.path.join(fake, "osslsigncode"), 0o755)
        for step, pattern in (("uninstaller", "*/makensis*"), ("installer", "*/TessariaSetup.exe")):
            with self.subTest(step=step):
                folder = os.path.join(self.work, "failed " + step)
                setup = os.path.join(folder, "TessariaSetup.exe")
                built = fx.build_installer(setup, "--sign-cert", self.cert, "--sign-key", self.key,
                                           PATH=fake + os.pathsep + os.environ["PATH"], FAIL_ON=pattern)
                self.assertEqual(built.returncode, 2, built.stdout)
                self.assertIn("refused", built.stdout)
                self.assertNotIn("installer written", built.stdout)
                self.assertFalse(os.path.exists(setup))
                self.assertFalse(os.path.exists(os.path.join(folder, "programs")))

    def test_pkcs12_with_a_password_file_signs_as_pem_does(self):
        program = os.path.join(self.work, "Pebblet-p12.exe")
        shutil.copy(os.path.join(fx.WIN_BUILD, "launcher", "Pebblet.exe"), program)
        folder = os.path.dirname(self.cert)
        run = subprocess.run(["bash", SIGN, "--pkcs12", os.path.join(folder, "bundle.p12"),
                              "--pass-file", os.path.join(folder, "pass.txt"), program],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertNotIn("throwaway-pass", run.stdout)
        ok, output = fx.verify_signature(program, self.cert)
        self.assertTrue(ok, output)

    def test_a_wrong_password_fails_and_leaves_the_file_as_it_was(self):
        program = os.path.join(self.work, "Pebblet-wrong.exe")
        shutil.copy(os.path.join(fx.WIN_BUILD, "launcher", "Pebblet.exe"), program)
        before = open(program, "rb").read()
        wrong = os.path.join(self.work, "wrong-pass.txt")
        with open(wrong, "w") as f:
            f.write("not the password")
        run = subprocess.run(["bash", SIGN, "--pkcs12", os.path.join(os.path.dirname(self.cert), "bundle.p12"),
                              "--pass-file", wrong, program], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(open(program, "rb").read(), before)
        self.assertEqual(sorted(os.listdir(self.work)).count("Pebblet-wrong.exe.signing"), 0)
        # The build stops too, and writes no installer.
        setup = os.path.join(self.work, "refused", "TessariaSetup.exe")
        built = fx.build_installer(setup, "--sign-pkcs12", os.path.join(os.path.dirname(self.cert), "bundle.p12"),
                                   "--sign-pass-file", wrong)
        self.assertEqual(built.returncode, 2, built.stdout)
        self.assertFalse(os.path.exists(setup))


if __name__ == "__main__":
    unittest.main()
