def write_all(model, out):
    out.mkdir(parents=True, exist_ok=True)
