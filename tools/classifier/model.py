"""The network: MobileNetV2 (width 1.0) features, global average pooling, a dense layer to 7.

The first convolution pads only after the image (bottom and right), as a "SAME" stride-2
convolution does on an even side, so that the exported graph needs no Pad before it; the other
stride-2 convolutions pad one pixel on every side and are exported with an explicit Pad.
"""

import torch.nn as nn
import torch.nn.functional as F
import torchvision


class PadAfter(nn.Module):
    def __init__(self, conv):
        super().__init__()
        self.conv = conv
        conv.padding = (0, 0)

    def forward(self, x):
        return self.conv(F.pad(x, (0, 1, 0, 1)))


def make_model():
    m = torchvision.models.mobilenet_v2(num_classes=7, dropout=0.1)
    m.features[0][0] = PadAfter(m.features[0][0])
    return m
