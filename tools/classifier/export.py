"""Write a trained checkpoint as a TensorFlow.js graph model.

Batch norm is folded into the convolutions, weights are laid out NHWC / HWIO, every float tensor
is stored as uint16 with its own minimum and scale, and the weights are split into shards of
4 MiB as the page's loader expects:

    export.py CHECKPOINT OUTDIR

OUTDIR receives model.json, group1-shard1of2.bin and group1-shard2of2.bin.
"""

import base64
import json
import os
import sys

import numpy as np
import torch

from model import make_model

SHARD = 4 * 1024 * 1024
SIDE = 224


def b64(s):
    return base64.b64encode(s.encode()).decode()


def shape_attr(shape):
    return {"dim": [{"size": str(d)} for d in shape]}


def quantize(a):
    """uint16 affine quantisation with zero exactly representable."""
    a = a.astype(np.float32).ravel()
    lo, hi = float(min(a.min(), 0.0)), float(max(a.max(), 0.0))
    scale = (hi - lo) / 65535.0
    if scale == 0.0:
        scale = 1.0
    zero = np.round(-lo / scale)
    lo = float(-zero * scale)
    q = np.clip(np.round((a - lo) / scale), 0, 65535).astype("<u2")
    return q, lo, scale


class Graph:
    def __init__(self):
        self.nodes = []
        self.weights = []  # (name, array, dtype)

    def const(self, name, array, dtype="float32"):
        tf_type = {"float32": "DT_FLOAT", "int32": "DT_INT32"}[dtype]
        self.nodes.append({
            "name": name, "op": "Const",
            "attr": {"value": {"tensor": {"dtype": tf_type, "tensorShape": shape_attr(array.shape)}},
                     "dtype": {"type": tf_type}}})
        self.weights.append((name, array, dtype))
        return name

    def node(self, name, op, inputs, attr):
        self.nodes.append({"name": name, "op": op, "input": inputs, "device": "/device:CPU:0",
                           "attr": attr})
        return name


def fold(conv, bn):
    w = conv.weight.detach().double()
    s = bn.weight.detach().double() / torch.sqrt(bn.running_var.double() + bn.eps)
    w = w * s[:, None, None, None]
    b = bn.bias.detach().double() - bn.running_mean.double() * s
    return w.float().numpy(), b.float().numpy()


def conv_attrs(stride, padding, fused, depthwise=False):
    a = {"T": {"type": "DT_FLOAT"},
         "strides": {"list": {"i": ["1", str(stride), str(stride), "1"]}},
         "padding": {"s": b64(padding)},
         "data_format": {"s": b64("NHWC")},
         "dilations": {"list": {"i": ["1", "1", "1", "1"]}},
         "explicit_paddings": {"list": {}},
         "num_args": {"i": "1"},
         "epsilon": {"f": 0.0},
         "fused_ops": {"list": {"s": [b64(f) for f in fused]}}}
    if not depthwise:
        a["use_cudnn_on_gpu"] = {"b": True}
    return a


def build(model):
    g = Graph()
    g.node("img", "Placeholder", [], {"dtype": {"type": "DT_FLOAT"},
                                      "shape": {"shape": shape_attr([-1, SIDE, SIDE, 3])}})
    g.nodes[-1].pop("input")
    pads = 0

    def conv_bn(x, name, conv, bn, relu):
        nonlocal pads
        w, b = fold(conv, bn)
        stride = conv.stride[0]
        depthwise = conv.groups > 1
        padding = "VALID"
        if conv.kernel_size[0] == 3:
            if stride == 2 and not first[0]:
                pads += 1
                p = g.const(f"{name}/pad/paddings",
                            np.array([[0, 0], [1, 1], [1, 1], [0, 0]], np.int32), "int32")
                x = g.node(f"{name}/pad", "Pad", [x, p], {"T": {"type": "DT_FLOAT"},
                                                           "Tpaddings": {"type": "DT_INT32"}})
            elif stride == 2:
                padding = "SAME"  # pads only after, as the first layer was trained
            else:
                padding = "SAME"
        fused = ["BiasAdd", "Relu6"] if relu else ["BiasAdd"]
        if depthwise:
            wt = g.const(f"{name}/weights", np.ascontiguousarray(w.transpose(2, 3, 0, 1)))
            bt = g.const(f"{name}/bias", b)
            return g.node(name, "FusedDepthwiseConv2dNative", [x, wt, bt],
                          conv_attrs(stride, padding, fused, True))
        wt = g.const(f"{name}/weights", np.ascontiguousarray(w.transpose(2, 3, 1, 0)))
        bt = g.const(f"{name}/bias", b)
        return g.node(name, "_FusedConv2D", [x, wt, bt], conv_attrs(stride, padding, fused))

    first = [True]
    f = model.features
    stem = f[0]
    x = conv_bn("img", "stem", stem[0].conv, stem[1], True)
    first[0] = False
    for i in range(1, 18):
        blk = f[i]
        layers = list(blk.conv)
        y = x
        k = 0
        if len(layers) == 4:
            y = conv_bn(y, f"block{i}/expand", layers[0][0], layers[0][1], True)
            k = 1
        y = conv_bn(y, f"block{i}/depthwise", layers[k][0], layers[k][1], True)
        y = conv_bn(y, f"block{i}/project", layers[k + 1], layers[k + 2], False)
        if blk.use_res_connect:
            y = g.node(f"block{i}/add", "AddV2", [x, y], {"T": {"type": "DT_FLOAT"}})
        x = y
    x = conv_bn(x, "head", f[18][0], f[18][1], True)
    axes = g.const("pool/axes", np.array([1, 2], np.int32), "int32")
    x = g.node("pool", "Mean", [x, axes], {"T": {"type": "DT_FLOAT"}, "Tidx": {"type": "DT_INT32"},
                                           "keep_dims": {"b": False}})
    lin = model.classifier[1]
    wt = g.const("dense/kernel", np.ascontiguousarray(lin.weight.detach().numpy().T))
    bt = g.const("dense/bias", lin.bias.detach().numpy())
    x = g.node("dense/logits", "_FusedMatMul", [x, wt, bt], {
        "T": {"type": "DT_FLOAT"}, "transpose_a": {"b": False}, "transpose_b": {"b": False},
        "num_args": {"i": "1"}, "epsilon": {"f": 0.0},
        "fused_ops": {"list": {"s": [b64("BiasAdd")]}}})
    x = g.node("dense/softmax", "Softmax", [x], {"T": {"type": "DT_FLOAT"}})
    g.node("Identity", "Identity", [x], {"T": {"type": "DT_FLOAT"}})
    assert pads == 4, pads
    return g


def write(g, out):
    os.makedirs(out, exist_ok=True)
    specs, blobs = [], []
    for name, a, dtype in g.weights:
        spec = {"name": name, "shape": list(a.shape), "dtype": dtype}
        if dtype == "float32":
            q, lo, scale = quantize(a)
            spec["quantization"] = {"dtype": "uint16", "min": lo, "scale": scale,
                                    "original_dtype": "float32"}
            blobs.append(q.tobytes())
        else:
            blobs.append(a.astype("<i4").tobytes())
        specs.append(spec)
    data = b"".join(blobs)
    shards = [data[i:i + SHARD] for i in range(0, len(data), SHARD)]
    paths = [f"group1-shard{i + 1}of{len(shards)}.bin" for i in range(len(shards))]
    for p, s in zip(paths, shards):
        with open(os.path.join(out, p), "wb") as fh:
            fh.write(s)
    model_json = {
        "format": "graph-model",
        "generatedBy": "vostrel tools/classifier",
        "convertedBy": "vostrel tools/classifier/export.py",
        "signature": {
            "inputs": {"img": {"name": "img:0", "dtype": "DT_FLOAT",
                               "tensorShape": shape_attr([-1, SIDE, SIDE, 3])}},
            "outputs": {"dense": {"name": "Identity:0", "dtype": "DT_FLOAT",
                                  "tensorShape": shape_attr([-1, 7])}},
        },
        "modelTopology": {"node": g.nodes, "library": {}, "versions": {"producer": 1082}},
        "weightsManifest": [{"paths": paths, "weights": specs}],
    }
    with open(os.path.join(out, "model.json"), "w") as fh:
        json.dump(model_json, fh, separators=(",", ":"))
    return [len(s) for s in shards]


def load(checkpoint):
    model = make_model()
    ck = torch.load(checkpoint, map_location="cpu")
    model.load_state_dict(ck["model"] if "model" in ck else ck)
    model.eval()
    return model


def main():
    model = load(sys.argv[1])
    sizes = write(build(model), sys.argv[2])
    print("shards", sizes)


if __name__ == "__main__":
    main()
