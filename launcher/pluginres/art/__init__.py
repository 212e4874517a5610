"""Drawing of the launcher's images (Pillow)."""
